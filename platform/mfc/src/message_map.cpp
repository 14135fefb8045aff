// SPDX-License-Identifier: MIT
#include <afxwin.h>

// The root of the message-map chain: a single all-zero entry and no base map.
const AFX_MSGMAP_ENTRY CCmdTarget::_messageEntries[] = {{0, 0, 0, 0, 0, nullptr}};
const AFX_MSGMAP CCmdTarget::messageMap = {nullptr, &CCmdTarget::_messageEntries[0]};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return &CCmdTarget::messageMap; }
