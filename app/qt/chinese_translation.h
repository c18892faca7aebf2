#pragma once
// The whole window speaks Chinese, so Qt's standard dialogs do too: their buttons read
// "确定", "取消" and so on, whatever the desktop's language.
class QCoreApplication;

// Installs Qt's own Simplified Chinese translation into `application`. Where it is not
// installed on the system, the dialogs keep Qt's English.
void install_chinese_translation(QCoreApplication& application);
