#pragma once
// An object of the system's automation runtime, as this runtime's IDispatch (Windows). It
// holds one reference to the system's object and gives it back when its last own reference
// goes; it counts among the live objects.
#include "platform/com/dispatch.h"
#include "platform/com/system_automation.h"

// Takes over one reference to `object`; null for a null object.
ComPtr<IDispatch> wrap_system_object(system_automation::Object object);
