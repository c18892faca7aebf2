/*
 * OLE is uninitialised only when construction's OleInitialize succeeded, pairing the calls.
 */
#include "app/ole_session.h"

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"

OleSession::OleSession() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}

OleSession::~OleSession() {
  if (initialised_) OleUninitialize();
}
