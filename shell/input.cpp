#include "shell/input.h"

#include "shell/entry_point.h"

void vxInput::Poll() { PumpMessages(); }
void vxInput::SetActive(bool isActive) { active = isActive; }
void vxInput::Start() {}
void vxInput::Stop() {}
int vxInput::PopEvent() { return 0; }
