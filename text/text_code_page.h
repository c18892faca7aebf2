#pragma once
// The code page a Text is read in wherever it crosses to UTF-16 beside the HTTP interface:
// automation strings, file names, window and message texts. It is named here, never taken
// from the machine: a Windows's ANSI code page follows its locale (1252 in English, 932 in
// Japanese, 65001 with the UTF-8 setting), and a title must read the same on every one.
#include "platform/codepage/codepage.h"

// GB18030, the superset of code page 936 whose extra characters (emoji, rare ideographs) are
// four bytes that walk like two double-byte characters, so every character of a title
// survives. Where the system has no GB18030 (Wine 8), code page 936 itself: every Chinese
// title still reads right, and only characters beyond it, such as emoji, become "?".
UINT text_code_page();
