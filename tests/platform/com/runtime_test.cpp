/*
 * Tests the COM runtime as the program sees it. Initialisation is counted per call and belongs to
 * one thread, and objects can be created only on an initialised thread. Programmatic identifiers
 * are found without regard to case. A ScopedClassRegistration hides an earlier registration of the
 * same identifier until it ends. Unknown classes and factories that return nothing fail. Objects
 * stay alive while any reference holds them.
 */
#include <thread>

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/com/registry.h"
#include "tests/platform/com/balanced_runtime.h"
#include "tests/platform/com/dispatch_helpers.h"
#include "tests/platform/com/memberless_object.h"

namespace {

class RuntimeTest : public BalancedRuntimeTest {};

// The first call gives S_OK and later ones give S_FALSE, OleInitialize included. Every call
// counts, so three uninitialisations bring the count back to 0. After that, OleInitialize counts
// as a first call again.
TEST_F(RuntimeTest, InitialisationIsCountedPerCall) {
  EXPECT_EQ(com_initialization_count(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(com_initialization_count(), 3);
  OleUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(com_initialization_count(), 0);
  CoUninitialize();  // one too many does nothing
  EXPECT_EQ(com_initialization_count(), 0);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
}

TEST_F(RuntimeTest, CreationNeedsAnInitialisedThread) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"VBScript.RegExp", &clsid), S_OK);
  ComPtr<IDispatch> object;
  // On failure the out pointer stays empty.
  EXPECT_EQ(CoCreateInstance(clsid, &object), CO_E_NOTINITIALIZED);
  EXPECT_FALSE(object);

  ScopedCoInitialize initialized;
  EXPECT_EQ(CoCreateInstance(clsid, &object), S_OK);
  EXPECT_TRUE(object);
  // The count belongs to the thread: another thread has not initialised.
  std::thread([&] {
    ComPtr<IDispatch> elsewhere;
    EXPECT_EQ(CoCreateInstance(clsid, &elsewhere), CO_E_NOTINITIALIZED);
  }).join();
}

TEST_F(RuntimeTest, ProgrammaticIdentifiersIgnoreCase) {
  ScopedCoInitialize initialized;
  const std::u16string names[] = {u"VBScript.RegExp", u"vbscript.regexp", u"Adodb.Stream",
                                  u"ADODB.STREAM"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(create_object(names[i]));
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.Class", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(u"VBScript.RegExpX", &clsid), CO_E_CLASSSTRING);
}

TEST_F(RuntimeTest, RegistrationHidesAnEarlierOneUntilWithdrawn) {
  ScopedCoInitialize initialized;
  CLSID original;
  ASSERT_EQ(CLSIDFromProgID(u"VBScript.RegExp", &original), S_OK);
  {
    // The identifier is registered with different case and still hides the built-in class. Pattern
    // being unknown on the object shows that the new factory made it.
    ScopedClassRegistration stand_in(u"vbscript.REGEXP",
                                     [] { return make_dispatch<MemberlessObject>(); });
    CLSID found;
    ASSERT_EQ(CLSIDFromProgID(u"VBScript.RegExp", &found), S_OK);
    EXPECT_EQ(found, stand_in.clsid());
    ComPtr<IDispatch> object = create_object(u"VBScript.RegExp");
    ASSERT_TRUE(object);
    DISPID member;
    EXPECT_EQ(object->GetIDsOfNames(u"Pattern", &member), DISP_E_UNKNOWNNAME);
  }
  CLSID after;
  ASSERT_EQ(CLSIDFromProgID(u"VBScript.RegExp", &after), S_OK);
  EXPECT_EQ(after, original);
}

TEST_F(RuntimeTest, UnknownClassesAndEmptyFactoriesFail) {
  ScopedCoInitialize initialized;
  ComPtr<IDispatch> object;
  // A class that was never registered gives REGDB_E_CLASSNOTREG. A registered factory that returns
  // nothing gives E_FAIL and leaves the pointer empty.
  EXPECT_EQ(CoCreateInstance(CLSID{0xFFFFFFu}, &object), REGDB_E_CLASSNOTREG);
  ScopedClassRegistration broken(u"Test.Broken", [] { return ComPtr<IDispatch>(); });
  EXPECT_EQ(CoCreateInstance(broken.clsid(), &object), E_FAIL);
  EXPECT_FALSE(object);
}

// Two references to one object count as one live object. It goes away only when the last of them
// is released.
TEST_F(RuntimeTest, ObjectsLiveWhileReferenced) {
  const std::int64_t before = live_object_count();
  ComPtr<MemberlessObject> first = make_dispatch<MemberlessObject>();
  ComPtr<IDispatch> second = first;
  EXPECT_EQ(live_object_count(), before + 1);
  first.reset();
  EXPECT_EQ(live_object_count(), before + 1);
  second.reset();
  EXPECT_EQ(live_object_count(), before);
}

}  // namespace
