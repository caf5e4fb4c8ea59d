// functable.h: the table of script functions and its lookups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text.h"

extern std::vector<std::string> g_funcNames;
extern std::vector<int32_t> g_funcBodyStart;
extern std::vector<int32_t> g_funcBodyEnd;
extern std::vector<std::vector<std::string>> g_funcParamNames;
extern std::vector<std::vector<int32_t>> g_funcParamKinds;

// Fills the five lists from the prepared text; script errors are fatal.
void BuildFunctionTable(const CPreparedText& text);
void ClearFunctionTable();

int32_t FuncBodyStart(std::string_view name);   // last entry of that name
int32_t FuncBodyEnd(std::string_view name);     // last entry
int32_t FuncParamCount(std::string_view name);  // last entry
std::string_view FuncParamName(std::string_view name, int32_t index);  // first entry
int32_t FuncParamKind(std::string_view name, int32_t index);           // first entry
