#pragma once
// Test frames in overlay pixels: y down, texturing and blending on, white modulation,
// cleared to opaque black. Needs a current GL context.

void BeginPixelOverlay(int width, int height);
