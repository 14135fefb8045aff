// SPDX-License-Identifier: MIT
// The one application object, apart from the class so that the executable
// holds it and each test binary decides for itself how to own it.
#include "app/scene_app.h"

#include "display/flip_display.h"

CSceneApp theApp;

CFlipDisplay* GetSceneDisplay() {
  // Called while theApp is still being built: only its address is taken.
  return &theApp.m_scene.m_display;
}
