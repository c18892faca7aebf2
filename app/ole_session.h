#pragma once
// The automation runtime, initialised for the window's thread for the program's lifetime
// (OLE, before any window exists).
class OleSession {
 public:
  OleSession();
  ~OleSession();
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool initialised_;
};
