// joystick.h: the joystick statements joyGetNumDevs and joyGetKeyCode.
#pragma once

#include <string>
#include <vector>

class CScriptEngine;

void RunJoyGetNumDevs(CScriptEngine& engine, const std::vector<std::string>& args);
void RunJoyGetKeyCode(CScriptEngine& engine, const std::vector<std::string>& args);
