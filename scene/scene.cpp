// SPDX-License-Identifier: MIT
#include "scene/scene.h"

namespace {

// The scene has no configuration: everything it shows is fixed here.
constexpr DWORD kScreenWidth = 640;
constexpr DWORD kScreenHeight = 480;
constexpr DWORD kScreenBitsPerPixel = 16;

constexpr const char* kBackgroundFile = "background.bmp";
constexpr int kBackgroundX = 0;
constexpr int kBackgroundY = 0;
constexpr int kBackgroundRight = 640;
constexpr int kBackgroundBottom = 480;

constexpr const char* kSpriteFile = "sprite.bmp";
constexpr int kSpriteX = 150;
constexpr int kSpriteY = 60;
constexpr int kSpriteSpeed = 2;
constexpr int kBounceRight = 490;
constexpr int kBounceLeft = 0;

constexpr const char* kPlaneFile = "plane1.bmp";
constexpr int kPlaneX = 100;
constexpr int kPlaneY = 300;
constexpr int kPlaneFrames = 12;
constexpr int kPlaneFrameDelayMs = 50;

constexpr int kPathBufferLength = MAX_PATH;

}  // namespace

CScene::CScene() {
  m_bActive = 0;
  m_pBackground = NULL;
}

CScene::~CScene() {
  // Before the members go: every surface is released before the display
  // releases Quorvel.
  if (m_pBackground != NULL) {
    m_pBackground->Free();
    delete m_pBackground;
  }
}

HRESULT CScene::Start(HWND hWnd) {
  // The pictures stand beside the executable, not in the current folder.
  CString strFolder;
  const DWORD dwLength =
      GetModuleFileNameA(NULL, strFolder.GetBuffer(kPathBufferLength), kPathBufferLength);
  strFolder.ReleaseBuffer();
  // A path that filled the whole buffer was cut short: its last backslash
  // would name some ancestor folder, whose pictures are not ours.
  const BOOL bFolderKnown = dwLength < static_cast<DWORD>(kPathBufferLength);
  strFolder = strFolder.Left(strFolder.ReverseFind('\\') + 1);

  HRESULT hr = m_display.OpenFullScreen(hWnd, kScreenWidth, kScreenHeight, kScreenBitsPerPixel);
  if (hr != S_OK) return hr;

  // Without our folder there is no background to load.
  if (!bFolderKnown) return E_FAIL;

  m_strBackgroundPath = strFolder + kBackgroundFile;
  hr = m_display.LoadBitmapSurface(&m_pBackground, m_strBackgroundPath, 0, 0);
  if (hr != S_OK) return hr;

  // Either sprite may be missing: the scene runs without it.
  m_sprite.Load(strFolder + kSpriteFile, kSpriteX, kSpriteY);
  m_sprite.m_dx = kSpriteSpeed;
  m_plane.LoadFrames(strFolder + kPlaneFile, kPlaneX, kPlaneY, kPlaneFrames, kPlaneFrameDelayMs);

  m_bActive = 1;
  return S_OK;
}

void CScene::RenderFrame() {
  if (!m_bActive) return;

  RECT rcSource;
  SetRect(&rcSource, 0, 0, kBackgroundRight, kBackgroundBottom);
  if (m_display.BlitSurface(kBackgroundX, kBackgroundY, m_pBackground, &rcSource) ==
      QVERR_SURFACELOST) {
    // Refilled now, drawn again by the next frame.
    m_pBackground->m_pSurface->Restore();
    m_pBackground->CopyBitmapFile(m_strBackgroundPath, 0, 0);
  }

  // The velocity turns before the move, so each end is drawn exactly once.
  if (m_sprite.m_x >= kBounceRight || m_sprite.m_x <= kBounceLeft) m_sprite.m_dx = -m_sprite.m_dx;
  m_sprite.Move();
  m_sprite.Draw();

  m_plane.Animate();
  m_plane.Draw();

  m_display.FlipFrame();
}
