#include "app/open_window.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command/places/run_directory.h"
#include "app/qt/window_main.h"

namespace {

struct ModuleClose {
  void operator()(void* module) const noexcept { dlclose(module); }
};

// The window module's file: beside the program in the build tree, otherwise at its installed
// place relative to the program.
std::string window_module_path() {
  const std::string program_directory = run_directory_path();
  const std::string beside = program_directory + "/" SONGSAVER_WINDOW_MODULE;
  std::error_code ignored;
  if (std::filesystem::exists(beside, ignored)) return beside;
  return program_directory + "/" SONGSAVER_INSTALLED_WINDOW_MODULE;
}

}  // namespace

int open_window(int argc, char** argv) {
  // Qt keeps threads and exit handlers of its own, so the module stays mapped until the
  // program ends (RTLD_NODELETE) even once its handle is closed.
  const std::unique_ptr<void, ModuleClose> module(
      dlopen(window_module_path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  const auto run = module ? reinterpret_cast<decltype(&songsaver_run_window)>(
                                dlsym(module.get(), "songsaver_run_window"))
                          : nullptr;
  if (run == nullptr) {
    std::fprintf(stderr, "songsaver: the window cannot be opened: %s\n", dlerror());
    return 1;
  }
  return run(argc, argv);
}
