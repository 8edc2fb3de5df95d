#pragma once
// The viewer's three hooks that the entry point calls.

void ViewerInit();
void ViewerFrame();
void ViewerShutdown();
