#include "app/qt/window_main.h"

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/command/places/run_directory.h"
#include "app/qt/chinese_translation.h"
#include "app/qt/keep_window_alive.h"
#include "app/qt/main_window.h"
#include "app/qt/process_events.h"
#include "platform/base/waiting_hook.h"
#include "platform/com/com_init.h"
#include "web/event_pump.h"

int songsaver_run_window(int argc, char** argv) {
  // The automation runtime, initialised for the window's thread for the program's lifetime,
  // before any window exists.
  const ComInitialization ole(ComInitialization::Kind::ole);
  QApplication application(argc, argv);
  install_chinese_translation(application);
  const std::string directory = run_directory_path();
  // Songs are saved by full path, so if the directory cannot be entered the inherited
  // current directory is kept and nothing else changes.
  std::error_code ignored;
  std::filesystem::current_path(directory.empty() ? "/" : directory, ignored);
  set_event_pump(&process_events);
  set_waiting_hook(&keep_window_alive_while_shown);
  auto* window = new MainWindow;  // deletes itself when closed
  window->show();
  return application.exec();
}
