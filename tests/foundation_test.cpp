/*
 * Tests the Foundation layer the host runs on: reference counting and autorelease pools, the class
 * table that maps names to classes, bundles reading Info.plist and top-level resources, and
 * property-list parsing. Probes write their name to a Journal when freed, so a test can assert
 * both whether and in what order objects died. In the fixtures the Journal is declared before the
 * pool, so it is still alive when the pool frees probes at the end. Bundle fixtures build a
 * package folder in their own temporary folder.
 */
#include <Foundation/Foundation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <support/Probe.h>
#include <support/TemporaryFolder.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;

// A class the lookup tests register by asking for it; global, so its runtime
// name is its plain name. Its destructor is protected, as reference-counted
// classes here keep it.
class FoundationLookupProbe : public NSObject {
protected:
  ~FoundationLookupProbe() override = default;
};

// Never asked for, so never in the class table.
class FoundationNeverAskedFor : public NSObject {};

class FoundationAbstractProbe : public NSObject {
public:
  // Pure virtual, so the class cannot be constructed and its class entry cannot make an instance.
  virtual void mustOverride() = 0;
};

namespace {

using testsupport::Journal;
using testsupport::Probe;
using testsupport::writeFile;

template <class T>
T* as(NSObject* object) {
  // Null when the object is nil or of another class, which is why the tests check the result
  // before using it.
  return dynamic_cast<T*>(object);
}

// Autoreleases what it holds when it is freed: draining one object hands the
// pool another.
class Forwarder : public Probe {
public:
  Forwarder(Journal& journal, std::string name, RefPtr<NSObject> next)
      : Probe(journal, std::move(name)), next_(std::move(next)) {}

protected:
  // Moved rather than copied, so the only reference to next_ passes to the pool that is draining.
  ~Forwarder() override { autoreleased(std::move(next_)); }

private:
  RefPtr<NSObject> next_;
};

// adoptRef takes over the new object's first reference without retaining, so each probe starts at
// a count of 1.
RefPtr<Probe> makeProbe(Journal& journal, std::string name) { return adoptRef(new Probe(journal, std::move(name))); }

class Ownership : public testing::Test {
protected:
  Journal freed;  // outlives the pool, which may still free probes into it
  NSAutoreleasePool pool;
};

TEST_F(Ownership, CountsFollowAdoptRetainAndRelease) {
  auto probe = makeProbe(freed, "probe");
  EXPECT_EQ(probe->retainCount(), 1U);
  probe->retain();
  EXPECT_EQ(probe->retainCount(), 2U);
  probe->release();
  EXPECT_EQ(probe->retainCount(), 1U);
  {
    // A RefPtr made from a raw pointer retains it and releases it at scope exit, as the counts 2
    // and then 1 show.
    const RefPtr<NSObject> borrowed(probe.get());
    EXPECT_EQ(probe->retainCount(), 2U);
  }
  EXPECT_EQ(probe->retainCount(), 1U);
  EXPECT_TRUE(freed.empty());
  // Assigning nil drops the last reference, so the probe is freed at that moment.
  probe = nil;
  EXPECT_EQ(freed, Journal{"probe"});
}

TEST_F(Ownership, PooledObjectIsFreedWhenItsPoolClosesAndNotBefore) {
  // Pending counts are compared with the count outside, so objects already pending elsewhere do
  // not matter.
  const auto pendingOutside = NSAutoreleasePoolPendingCount();
  {
    const NSAutoreleasePool inner;
    Probe* probe = autoreleased(makeProbe(freed, "pooled"));
    // autoreleased hands over the reference, so the count stays 1 and the pool is the only owner.
    EXPECT_EQ(probe->retainCount(), 1U);
    EXPECT_EQ(NSAutoreleasePoolPendingCount(), pendingOutside + 1);
    EXPECT_TRUE(freed.empty());
  }
  EXPECT_EQ(freed, Journal{"pooled"});
  EXPECT_EQ(NSAutoreleasePoolPendingCount(), pendingOutside);
}

TEST_F(Ownership, ClosingAnOuterPoolClosesInnerOnesFirstLastInFirstOut) {
  // Raw push and pop are used so the outer pool can be closed while the inner one is still open.
  const auto outer = objc_autoreleasePoolPush();
  autoreleased(makeProbe(freed, "outer 1"));
  autoreleased(makeProbe(freed, "outer 2"));
  const auto inner = objc_autoreleasePoolPush();
  autoreleased(makeProbe(freed, "inner 1"));
  autoreleased(makeProbe(freed, "inner 2"));

  objc_autoreleasePoolPop(outer);
  // The inner pool's objects go first, then the outer's, and each pool frees in reverse order of
  // arrival.
  EXPECT_EQ(freed, (Journal{"inner 2", "inner 1", "outer 2", "outer 1"}));

  // The inner pool went with the outer one; closing it again touches nothing.
  autoreleased(makeProbe(freed, "fixture's"));
  // The probe just added went to the fixture's pool, which is innermost again. Popping the stale
  // inner token must not free it, so four entries remain.
  objc_autoreleasePoolPop(inner);
  EXPECT_EQ(freed.size(), 4U);
}

TEST_F(Ownership, DrainingGoesOnUntilThePoolIsEmpty) {
  const auto pendingOutside = NSAutoreleasePoolPendingCount();
  {
    const NSAutoreleasePool inner;
    auto last = makeProbe(freed, "third");
    // Each Forwarder owns the next. Freeing first autoreleases second, whose freeing in turn
    // autoreleases third, all within one pool close.
    auto middle = adoptRef<NSObject>(new Forwarder(freed, "second", std::move(last)));
    autoreleased(adoptRef<NSObject>(new Forwarder(freed, "first", std::move(middle))));
  }
  // The pending count returning to its start shows that the pool also drained the objects added
  // while it was draining.
  EXPECT_EQ(freed, (Journal{"first", "second", "third"}));
  EXPECT_EQ(NSAutoreleasePoolPendingCount(), pendingOutside);
}

TEST_F(Ownership, CopiesAndAssignmentsKeepTheCountRight) {
  auto first = makeProbe(freed, "first");
  {
    RefPtr<Probe> copy = first;
    EXPECT_EQ(first->retainCount(), 2U);
    auto& alias = copy;
    // Self-assignment through an alias keeps the object alive and the count at 2.
    copy = alias;
    EXPECT_EQ(first->retainCount(), 2U);
    // Replacing the held object releases first, back to 1, and holds the new second probe at 1.
    copy = makeProbe(freed, "second");
    EXPECT_EQ(first->retainCount(), 1U);
    EXPECT_EQ(copy->retainCount(), 1U);
    // Converting to RefPtr<NSObject> retains just as any copy does.
    const RefPtr<NSObject> base = copy;
    EXPECT_EQ(copy->retainCount(), 2U);
  }
  // Only second is freed when copy and base go out of scope; first is still held by the outer
  // RefPtr.
  EXPECT_EQ(freed, Journal{"second"});
  EXPECT_EQ(first->retainCount(), 1U);
}

TEST_F(Ownership, MovesTransferTheReferenceWithoutCounting) {
  auto source = makeProbe(freed, "moved");
  Probe* object = source.get();

  RefPtr<Probe> target = std::move(source);
  // A moved-from RefPtr is empty; the use after the move is what this checks.
  EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(target.get(), object);
  EXPECT_EQ(object->retainCount(), 1U);

  auto& alias = target;
  // A self-move leaves the object held and its count at 1.
  target = std::move(alias);
  EXPECT_EQ(target.get(), object);
  EXPECT_EQ(object->retainCount(), 1U);

  RefPtr<NSObject> base = std::move(target);
  EXPECT_FALSE(target);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(object->retainCount(), 1U);
  EXPECT_TRUE(freed.empty());

  // Moving the empty source into base releases the object base held, which frees it.
  base = std::move(source);  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(base);
  EXPECT_EQ(freed, Journal{"moved"});
}

TEST_F(Ownership, NullReferencesAreSafeToCopyAssignAndLeak) {
  const RefPtr<Probe> empty;
  const RefPtr<Probe> fromNil = nil;
  const RefPtr<Probe> fromNullPointer(static_cast<Probe*>(nullptr));
  // adoptRef of null gives an empty RefPtr, and leakRef on it returns null.
  auto adopted = adoptRef(static_cast<Probe*>(nullptr));
  EXPECT_FALSE(empty);
  EXPECT_FALSE(fromNil);
  EXPECT_FALSE(fromNullPointer);
  EXPECT_FALSE(adopted);
  EXPECT_EQ(adopted.leakRef(), nullptr);
  EXPECT_EQ(autoreleased(RefPtr<Probe>()), nullptr);

  auto probe = makeProbe(freed, "probe");
  RefPtr<Probe> copy = probe;
  // Assigning an empty RefPtr releases copy's reference, leaving probe at a count of 1.
  copy = empty;
  EXPECT_FALSE(copy);
  EXPECT_EQ(probe->retainCount(), 1U);

  // leakRef hands out the reference without releasing it, so the object lives until the manual
  // release below.
  Probe* leaked = probe.leakRef();
  EXPECT_FALSE(probe);
  EXPECT_EQ(leaked->retainCount(), 1U);
  EXPECT_TRUE(freed.empty());
  leaked->release();
  EXPECT_EQ(freed, Journal{"probe"});
}

TEST_F(Ownership, SharedEmptyDictionaryIsNeverFreed) {
  // dictionary() returns one shared empty object, the same on each call.
  NSDictionary* empty = NSDictionary::dictionary();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(NSDictionary::dictionary(), empty);
  const auto count = empty->retainCount();
  EXPECT_GE(count, 1U);
  {
    const NSAutoreleasePool inner;
    const RefPtr<NSDictionary> held(empty);
    // A held reference and an autoreleased one are both given back when the inner pool closes, so
    // the count returns to where it started.
    autoreleased(RefPtr<NSDictionary>(empty));
  }
  EXPECT_EQ(empty->retainCount(), count);
  EXPECT_EQ(empty->count(), 0U);
}

TEST_F(Ownership, MutableCopyIsANewOwnedDictionaryWithTheSameEntries) {
  auto value = makeProbe(freed, "value");
  // The entries are a string and the probe, so the copy's sharing of values can be checked by
  // pointer.
  const auto original = adoptRef(new NSDictionary(
      NSDictionary::Storage{{"name", adoptRef<NSObject>(new NSString("Tarvolino"))}, {"value", value}}));
  const auto pending = NSAutoreleasePoolPendingCount();

  auto copy = original->mutableCopy();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(copy->retainCount(), 1U);
  // mutableCopy returns an owned reference, so nothing is added to the pool.
  EXPECT_EQ(NSAutoreleasePoolPendingCount(), pending);
  EXPECT_TRUE(copy->isEqual(original.get()));
  EXPECT_EQ(copy->objectForKey("value"), value.get());

  copy->setObject_forKey(NSString::stringWithUTF8String("changed"), "name");
  copy->removeObjectForKey("value");
  copy->setObject_forKey(value.get(), "added");
  // Changes to the copy leave the original's two entries and their values as they were.
  EXPECT_EQ(original->count(), 2U);
  ASSERT_NE(as<NSString>(original->objectForKey("name")), nullptr);
  EXPECT_EQ(as<NSString>(original->objectForKey("name"))->string(), "Tarvolino");
  EXPECT_EQ(original->objectForKey("value"), value.get());
  EXPECT_EQ(original->objectForKey("added"), nullptr);

  // A mutable copy of the shared empty dictionary is a separate object, so writing to it leaves
  // the shared one empty.
  auto fromEmpty = NSDictionary::dictionary()->mutableCopy();
  ASSERT_TRUE(fromEmpty);
  EXPECT_NE(fromEmpty.get(), NSDictionary::dictionary());
  fromEmpty->setObject_forKey(value.get(), "key");
  EXPECT_EQ(NSDictionary::dictionary()->count(), 0U);

  // Setting nil throws and adds no key; the count stays 2, from "name" and "added".
  EXPECT_THROW(copy->setObject_forKey(nil, "absent"), NSException);
  EXPECT_EQ(copy->objectForKey("absent"), nullptr);
  EXPECT_EQ(copy->count(), 2U);
}

class ClassLookup : public testing::Test {
protected:
  NSAutoreleasePool pool;
};

TEST_F(ClassLookup, KnownClassGoesToItsRuntimeNameAndBack) {
  // classOf registers the class on first request, and a second request gives the same entry.
  const Class cls = classOf<FoundationLookupProbe>();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(classOf<FoundationLookupProbe>(), cls);

  NSString* name = NSStringFromClass(cls);
  ASSERT_NE(name, nullptr);
  // The runtime name is the plain name because the class is global rather than inside a namespace.
  EXPECT_EQ(name->string(), "FoundationLookupProbe");
  EXPECT_EQ(NSClassFromString(name), cls);

  auto instance = cls->makeInstance();
  ASSERT_TRUE(instance);
  EXPECT_NE(dynamic_cast<FoundationLookupProbe*>(instance.get()), nullptr);
  // makeInstance returns an owned instance with a count of 1.
  EXPECT_EQ(instance->retainCount(), 1U);
}

TEST_F(ClassLookup, UnknownNameIsNil) {
  // Registers the probe first, so the near-miss names below show that lookup is exact.
  classOf<FoundationLookupProbe>();
  // Wrong case and a trailing space both fail. A class that exists but was never passed to classOf
  // is not found either.
  for (const char* unknown :
       {"NoSuchClass", "", "foundationlookupprobe", "FoundationLookupProbe ", "FoundationNeverAskedFor"}) {
    EXPECT_EQ(NSClassFromString(NSString::stringWithUTF8String(unknown)), nullptr) << '"' << unknown << '"';
  }
  EXPECT_EQ(NSClassFromString(nil), nullptr);
  EXPECT_EQ(NSStringFromClass(nil), nullptr);
}

TEST_F(ClassLookup, ClassThatCannotBeInstantiatedMakesNil) {
  const Class cls = classOf<FoundationAbstractProbe>();
  ASSERT_NE(cls, nullptr);
  // An abstract class is still registered, but makeInstance gives an empty RefPtr.
  EXPECT_FALSE(cls->makeInstance());
}

// A fresh package folder in a temporary folder of the test's own.
class Bundle : public testing::Test {
protected:
  // Creates only the folder; each test writes the files it needs before calling openPackage.
  Bundle() { fs::create_directories(packagePath_); }

  [[nodiscard]] RefPtr<NSBundle> openPackage() const { return adoptRef(new NSBundle(packagePath_)); }

  NSAutoreleasePool pool;
  testsupport::TemporaryFolder temporary_;
  fs::path root_ = temporary_.path();
  fs::path packagePath_ = root_ / "Tarvolino.app";
};

// Covers each value kind a property list holds: non-ASCII text, signed integers, a real, both
// booleans, data, a date, a mixed array and nested dictionaries, in 11 top-level keys.
constexpr const char* kInfoPlistXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>org.example.tarvolino</string>
  <key>Unicode</key><string>Grüße ✓</string>
  <key>Build</key><integer>42</integer>
  <key>Offset</key><integer>-7</integer>
  <key>Scale</key><real>2.5</real>
  <key>Enabled</key><true/>
  <key>Disabled</key><false/>
  <key>Blob</key><data>AAH/</data>
  <key>Released</key><date>2001-01-02T00:00:00Z</date>
  <key>Fonts</key><array><string>Icons.ttf</string><integer>3</integer></array>
  <key>Transport</key><dict><key>Limits</key><dict><key>Allow</key><true/></dict></dict>
</dict>
</plist>
)";

// Converts the XML with libplist so that both formats come from the same text; it returns an empty
// string when no bytes were produced.
std::string toBinaryPlist(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
  // The unique_ptrs free the parsed tree and the binary buffer on the way out.
  const std::unique_ptr<void, decltype(&plist_free)> owned(root, &plist_free);
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  const std::unique_ptr<char, decltype(&plist_to_bin_free)> ownedBytes(bytes, &plist_to_bin_free);
  return bytes != nullptr ? std::string(bytes, length) : std::string();
}

enum class PlistFormat { xml, binary };

class InfoPlistFormats : public Bundle, public testing::WithParamInterface<PlistFormat> {};

TEST_P(InfoPlistFormats, EveryValueKindReachesTheInformationDictionary) {
  const std::string bytes = GetParam() == PlistFormat::xml ? kInfoPlistXml : toBinaryPlist(kInfoPlistXml);
  // Checks the conversion itself: only the binary case begins with the bplist00 magic.
  ASSERT_EQ(bytes.starts_with("bplist00"), GetParam() == PlistFormat::binary);
  writeFile(packagePath_ / "Info.plist", bytes);

  const auto bundle = openPackage();
  NSDictionary* info = bundle->infoDictionary();
  ASSERT_NE(info, nullptr);
  // The dictionary is read once and kept, so a second call gives the same pointer.
  EXPECT_EQ(bundle->infoDictionary(), info);
  EXPECT_EQ(info->count(), 11U);

  ASSERT_NE(bundle->bundleIdentifier(), nullptr);
  EXPECT_EQ(bundle->bundleIdentifier()->string(), "org.example.tarvolino");
  const auto* unicode = as<NSString>(info->objectForKey("Unicode"));
  ASSERT_NE(unicode, nullptr);
  EXPECT_EQ(unicode->string(), "Grüße ✓");

  struct NumberCase {
    const char* key;
    bool integer;
    bool boolean;
    double value;
  };
  for (const auto& expected : {NumberCase{"Build", true, false, 42}, NumberCase{"Offset", true, false, -7},
                               NumberCase{"Scale", false, false, 2.5}, NumberCase{"Enabled", false, true, 1},
                               NumberCase{"Disabled", false, true, 0}}) {
    const auto* number = as<NSNumber>(bundle->objectForInfoDictionaryKey(expected.key));
    ASSERT_NE(number, nullptr) << expected.key;
    EXPECT_EQ(number->isInteger(), expected.integer) << expected.key;
    EXPECT_EQ(number->isBoolean(), expected.boolean) << expected.key;
    // Booleans also read as numbers: true gives 1.0 and false 0.0, with isBoolean set and
    // isInteger not.
    EXPECT_EQ(number->doubleValue(), expected.value) << expected.key;
  }

  const auto* blob = as<NSData>(info->objectForKey("Blob"));
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->bytes(), std::string("\x00\x01\xff", 3));

  const auto* released = as<NSDate>(info->objectForKey("Released"));
  ASSERT_NE(released, nullptr);
  // 86400 seconds is one day past the reference date.
  EXPECT_EQ(released->timeIntervalSinceReferenceDate(), 86400.0);

  const auto* fonts = as<NSArray>(info->objectForKey("Fonts"));
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(fonts->count(), 2U);
  ASSERT_NE(as<NSString>(fonts->objectAtIndex(0)), nullptr);
  EXPECT_EQ(as<NSString>(fonts->objectAtIndex(0))->string(), "Icons.ttf");
  ASSERT_NE(as<NSNumber>(fonts->objectAtIndex(1)), nullptr);
  EXPECT_EQ(as<NSNumber>(fonts->objectAtIndex(1))->longLongValue(), 3);
  // An index past the end gives null rather than throwing.
  EXPECT_EQ(fonts->objectAtIndex(2), nullptr);

  const auto* transport = as<NSDictionary>(info->objectForKey("Transport"));
  ASSERT_NE(transport, nullptr);
  const auto* limits = as<NSDictionary>(transport->objectForKey("Limits"));
  ASSERT_NE(limits, nullptr);
  const auto* allow = as<NSNumber>(limits->objectForKey("Allow"));
  ASSERT_NE(allow, nullptr);
  EXPECT_TRUE(allow->boolValue());
  EXPECT_EQ(info->objectForKey("Missing"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bundle, InfoPlistFormats, testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](const auto& info) { return info.param == PlistFormat::xml ? "Xml" : "Binary"; });

struct UnusableInfoPlist {
  const char* name;
  std::optional<std::string> contents;  // none: no file at all
  bool folder = false;
};

// Gives gtest's failure output the case name instead of the raw bytes.
void PrintTo(const UnusableInfoPlist& plist, std::ostream* out) { *out << plist.name; }

class UnusableInfoPlists : public Bundle, public testing::WithParamInterface<UnusableInfoPlist> {};

TEST_P(UnusableInfoPlists, YieldAnEmptyDictionaryAndATraceNamingTheFile) {
  const auto path = packagePath_ / "Info.plist";
  // Puts a folder in the file's place, a file with the given contents, or nothing when contents is
  // nullopt.
  if (GetParam().folder) {
    fs::create_directory(path);
  } else if (GetParam().contents) {
    writeFile(path, *GetParam().contents);
  }
  const auto bundle = openPackage();

  // Captures stderr only around the read, so the trace checked below comes from loading
  // Info.plist.
  testing::internal::CaptureStderr();
  NSDictionary* info = bundle->infoDictionary();
  const std::string trace = testing::internal::GetCapturedStderr();

  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->count(), 0U);
  // With no dictionary there is no identifier, so bundleIdentifier is nil.
  EXPECT_EQ(bundle->bundleIdentifier(), nullptr);
  EXPECT_THAT(trace, HasSubstr(path.string()));
}

// TooLarge is one byte past kPropertyListMaxBytes, which checks that the size cap holds.
INSTANTIATE_TEST_SUITE_P(
    Bundle, UnusableInfoPlists,
    testing::Values(UnusableInfoPlist{"Missing", std::nullopt}, UnusableInfoPlist{"Empty", ""},
                    UnusableInfoPlist{"Garbled", "<plist><dict><key>Unclosed"},
                    UnusableInfoPlist{"TruncatedBinary", std::string("bplist00\xd1\x01\x02", 11)},
                    UnusableInfoPlist{"RootIsAnArray",
                                      "<plist version=\"1.0\"><array><string>a</string></array></plist>"},
                    UnusableInfoPlist{"RootIsAString", "<plist version=\"1.0\"><string>a</string></plist>"},
                    UnusableInfoPlist{"TooLarge", std::string(kPropertyListMaxBytes + 1, ' ')},
                    UnusableInfoPlist{"Folder", std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bundle, ResourcesAreRegularFilesAtTheTopLevelOnly) {
  writeFile(packagePath_ / "main.jsbundle", "code");
  writeFile(packagePath_ / "LICENSE", "text");
  fs::create_directory(packagePath_ / "assets.bundle");
  fs::create_directory(packagePath_ / "nested");
  writeFile(packagePath_ / "nested" / "inner.txt", "inside");
  // A file beside the package, which no name or extension should reach.
  writeFile(root_ / "secret.txt", "outside the package");
  const auto bundle = openPackage();

  struct Case {
    const char* name;
    const char* extension;
    const char* found;  // file name within the package, or null for nil
  };
  // A '..' in the name or in the extension, a nested path, or a folder (even one with a matching
  // extension) each give nil.
  for (const auto& [name, extension, found] : {
           Case{"main", "jsbundle", "main.jsbundle"},
           Case{"LICENSE", "", "LICENSE"},
           Case{"main", "js", nullptr},
           Case{"missing", "txt", nullptr},
           Case{"nested/inner", "txt", nullptr},
           Case{"../secret", "txt", nullptr},
           Case{"main", "jsbundle/../main.jsbundle", nullptr},
           Case{"assets", "bundle", nullptr},
           Case{"nested", "", nullptr},
           Case{"", "", nullptr},
       }) {
    NSURL* url = bundle->URLForResource_withExtension(name, extension);
    if (found == nullptr) {
      EXPECT_EQ(url, nullptr) << name << " . " << extension;
      continue;
    }
    ASSERT_NE(url, nullptr) << name << " . " << extension;
    EXPECT_TRUE(url->isFileURL());
    // The URL's path is the package path joined with the file name.
    EXPECT_EQ(url->path(), packagePath_ / found);
  }
}

TEST(PropertyList, AStringOrKeyWithAnEmbeddedNulIsRefusedNotACrash) {
  const NSAutoreleasePool pool;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // As its name says, each case holds a NUL inside a string or a key.
  const Case cases[] = {
      {"XML string", std::string("<plist version=\"1.0\"><array><string>a\0b</string></array></plist>", 64)},
      {"binary key and value",
       std::string(
           "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x53\x61\x00\x62\x53\x78\x00\x79\x08\x0b\x0f\x00\x00\x00"
           "\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
           "\x00\x00\x00\x00\x13",
           54)},
      {"binary value",
       std::string(
           "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x51\x6b\x53\x61\x00\x62\x08\x0b\x0d\x00\x00\x00\x00\x00"
           "\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
           "\x00\x00\x11",
           52)},
      {"binary UTF-16 key",
       std::string(
           "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x63\x00\x6b\x00\xe9\x00\x00\x51\x76\x08\x0b\x12\x00\x00"
           "\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
           "\x00\x00\x00\x00\x00\x14",
           55)},
  };
  for (const auto& [name, bytes] : cases) {
    // A refused input gives an empty result rather than a partial one.
    EXPECT_FALSE(NSPropertyListFromBytes(bytes)) << name;
  }
}

TEST(MainBundle, IsTheFolderOfTheRunningExecutable) {
  const NSAutoreleasePool pool;
  NSBundle* main = NSBundle::mainBundle();
  ASSERT_NE(main, nullptr);
  // mainBundle is one shared object.
  EXPECT_EQ(NSBundle::mainBundle(), main);
  // program_invocation_name is argv[0], found independently of how the bundle finds itself.
  EXPECT_EQ(fs::canonical(main->bundlePath()), fs::canonical(program_invocation_name).parent_path());
}

}  // namespace
