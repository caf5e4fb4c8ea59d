// codepage.h: conversion of CP932 text for display on a UTF-8 system.
#pragma once

#include <string>
#include <string_view>

// Lenient conversion: a byte sequence that does not convert becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
