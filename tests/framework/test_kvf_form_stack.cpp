// Form state in memory, and the form stack saved to and restored from a user
// database: records, damage, language, and that no failed save loses the
// previous database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/db_test_support.h"
#include "core/kv_bytes.h"
#include "core/kv_database.h"
#include "core/kv_settings.h"
#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_gadget_kinds.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_rsrc_database.h"
#include "framework/kvf_stream.h"
#include "platform/pf_files.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;
constexpr uint32_t kCreator = KV_FOURCC('K', 'v', 'M', '2');
constexpr uint32_t kUser = KV_FOURCC('U', 'S', 'E', 'R');
constexpr uint32_t kKfrm = KV_FOURCC('K', 'f', 'r', 'm');
constexpr const KVChar* kDbName = u"Ann-ML2User";

// A form class of the tests: one u32 of class state, and a status that makes
// its serialize fail.
class StateForm : public CKVFForm {
 public:
  explicit StateForm(const char* name, bool despiteLanguage = false) {
    if (name) setName(name);
    setRestoreDespiteLanguage(despiteLanguage);
  }
  KVStatus serialize(KVFStream& stream) override {
    if (failSerialize < 0) return failSerialize;
    return KVFSerializeU32(stream, &value, 1);
  }
  int32_t onFormEvent(const FormEvent& e) override {
    if (e.type >= kFormEventAboutToSave && e.type <= kFormEventRestored) events += std::to_string(e.type);
    if (e.type == kFormEventAboutToRestore) argumentAtRestore = getArgument();
    return kKVNotHandled;
  }
  uint32_t value = 0;
  KVStatus failSerialize = kKVOk;
  std::string events;
  uint32_t argumentAtRestore = 0;
};

// A form whose state is larger than 16-bit record sizes allow.
class BigStateForm : public StateForm {
 public:
  static constexpr uint32_t kBytes = 70000;
  BigStateForm() : StateForm("frmbig"), blob(kBytes) {}
  KVStatus serialize(KVFStream& stream) override {
    const KVStatus st = StateForm::serialize(stream);
    return st < 0 ? st : KVFSerializeBytes(stream, kBytes, blob.data());
  }
  std::vector<uint8_t> blob;
};

class StackTest : public ServicedFormFixture {
 protected:
  kvtest::TempSaveDir tmp;
  void SetUp() override {
    ServicedFormFixture::SetUp();
    KVFRegisterGadgetFactories(m_app.factoryMap);
    m_app.factoryMap.insert("frmuser", [] () -> CKVFObject* { return new StateForm("frmuser", true); });
    m_app.factoryMap.insert("frmtitle", [] () -> CKVFObject* { return new StateForm("frmtitle"); });
    m_app.factoryMap.insert("frmbig", [] () -> CKVFObject* { return new BigStateForm(); });
    m_app.factoryMap.insert("gdtLbl", [] () -> CKVFObject* { return nullptr; });  // not a form
    addString(6001, "Ahoy");
    addString(6002, "Sea");
    KVFLayout title = plainLayout();
    title.records.push_back(label(1, 6001));
    title.records.push_back(label(2, 6002));
    addLayout(1000, title);
    addLayout(1190, plainLayout());
    addLayout(1500, plainLayout());
  }
  void TearDown() override {
    pf::setWriteFailureAfter(SIZE_MAX);
    ServicedFormFixture::TearDown();
  }
  static KVFLayoutRecord label(uint16_t id, uint16_t text) {
    KVFLayoutRecord r;
    r.id = id;
    r.kind = 3;
    r.fields[kLblText] = text;
    r.fields[kLblFixedWidth] = N;
    r.fields[kLblFixedHeight] = N;
    return r;
  }
  StateForm* openState(uint16_t id, const char* name, uint32_t argument, uint32_t value, bool despite = false) {
    auto* f = new StateForm(name, despite);
    f->value = value;
    return handler->openForm(id, f, argument) == kKVOk ? f : nullptr;
  }
  // user form, title (argument 7, a changed label), an unnamed form.
  void openStack() {
    ASSERT_TRUE(openState(1190, "frmuser", 0, 11, true));
    StateForm* title = openState(1000, "frmtitle", 7, 22);
    ASSERT_TRUE(title);
    title->setGadgetText(2, u"Storm");
    ASSERT_TRUE(openState(1500, nullptr, 0, 33));
  }
  void clearStack() {
    handler->closeAllForms();
    handler->tickForms();
    ASSERT_EQ(handler->getFormCount(), 0);
  }
  std::string file() const { return tmp.file("Ann-ML2User.pdb"); }

  // Changes a stored record through the core database; with fixChecksum the
  // record's checksum is made right again, so only the change itself is seen.
  void editRecord(uint16_t id, const std::function<void(std::vector<uint8_t>&)>& edit, bool fixChecksum) {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.open(kDbName, kCreator, kUser, false, false), kKVOk);
    uint8_t* data = db.getResource(kKfrm, id);
    ASSERT_TRUE(data);
    std::vector<uint8_t> bytes(data, data + db.getResourceSize(kKfrm, id));
    edit(bytes);
    if (fixChecksum && bytes.size() >= 4) kvtest::put32(bytes, 0, KVComputeRecordChecksum(bytes.data(), uint32_t(bytes.size())));
    ASSERT_EQ(db.removeResource(kKfrm, id), kKVOk);
    ASSERT_EQ(db.addResource(kKfrm, id, uint32_t(bytes.size()), bytes.data()), kKVOk);
    ASSERT_EQ(db.close(), kKVOk);
  }
  std::vector<std::string> folderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(StackTest, FormStateSizeAndMemoryRoundTrip) {
  StateForm* title = openState(1000, "frmtitle", 7, 0xA1B2C3D4);
  ASSERT_TRUE(title);
  title->setGadgetText(1, u"Land ho");
  // Gadget block: count, focus, then per label its name and text (length,
  // characters and the terminator).
  const uint16_t expected = uint16_t((4 + (10 + 2 + 2 * 8) + (10 + 2 + 2 * 4)) + 4 + 8);
  ASSERT_EQ(title->serializedSize(), expected);
  std::vector<uint8_t> buffer(expected, 0xEE);
  KVFStream out;
  out.mode = kKVFStreamWriteMemory;
  out.buffer = buffer.data();
  out.size = expected;
  ASSERT_EQ(title->saveState(out, nullptr), kKVOk);
  EXPECT_EQ(out.position, uint32_t(expected - 2));  // two spare bytes at the end
  const size_t tail = expected - 2 - 10;             // menu id, argument, class state
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + long(tail), buffer.begin() + long(tail) + 10),
            (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 7, 0xA1, 0xB2, 0xC3, 0xD4}));

  StateForm* copy = openState(1000, "frmtitle", 0, 0);
  ASSERT_TRUE(copy);
  KVFStream in;
  in.mode = kKVFStreamReadMemory;
  in.buffer = buffer.data();
  in.size = expected;
  ASSERT_EQ(copy->restoreState(in, nullptr), kKVOk);
  EXPECT_EQ(copy->value, 0xA1B2C3D4u);
  EXPECT_EQ(copy->getArgument(), 7u);
  EXPECT_EQ(std::u16string(copy->getGadgetText(1)), u"Land ho");
  EXPECT_EQ(copy->getMenuHandler(), nullptr);

  // A layout that gained a gadget since: the form's own state comes back.
  // Two labels saved for three: which two is not known, so all keep the
  // layout's text.
  KVFLayout grown = plainLayout();
  for (uint16_t id : {1, 2, 3}) grown.records.push_back(label(id, 6001));
  addLayout(1001, grown);
  StateForm* other = openState(1001, "frmtitle", 0, 5);
  ASSERT_TRUE(other);
  in.position = 0;
  EXPECT_EQ(other->restoreState(in, nullptr), kKVOk);
  EXPECT_EQ(other->value, 0xA1B2C3D4u);
  EXPECT_EQ(std::u16string(other->getGadgetText(1)), u"Ahoy");
  // A buffer too small for the state.
  KVFStream small = out;
  small.position = 0;
  small.size = 12;
  EXPECT_EQ(title->saveState(small, nullptr), kKVErrStreamOverrun);
}

TEST_F(StackTest, StackSavedAndRestoredByClassName) {
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  auto* user = static_cast<StateForm*>(handler->getFormFromBottom(0));
  EXPECT_EQ(user->events, "56");
  {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.open(kDbName, kCreator, kUser, true, false), kKVOk);
    EXPECT_EQ(db.getResourceCount(), 3);  // two forms (the unnamed one is skipped) and the display mode
    ASSERT_TRUE(db.hasResource(kKfrm, 0));
    ASSERT_TRUE(db.hasResource(kKfrm, 1));
    std::vector<uint8_t> head(20);
    db.readResource(kKfrm, 1, 20, head.data());
    EXPECT_EQ(head[4] << 8 | head[5], 2);           // version
    EXPECT_EQ(head[6] << 8 | head[7], 1000);        // form id
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&head[8])), "frmtitle");
  }
  // A form flagged for closing is not written either.
  StateForm* closing = openState(1000, "frmtitle", 0, 99);
  ASSERT_TRUE(closing);
  closing->markClosing();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  clearStack();
  ASSERT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), kKVOk);
  ASSERT_EQ(handler->getFormCount(), 2);
  auto* u = static_cast<StateForm*>(handler->getFormFromBottom(0));
  auto* t = static_cast<StateForm*>(handler->getFormFromBottom(1));
  EXPECT_EQ(u->getFormId(), 1190);
  EXPECT_EQ(u->value, 11u);
  EXPECT_EQ(t->getFormId(), 1000);
  EXPECT_EQ(t->value, 22u);
  EXPECT_EQ(t->getArgument(), 7u);
  EXPECT_EQ(t->argumentAtRestore, 0u);  // opened with 0; the saved argument comes with the state
  EXPECT_EQ(t->events, "78");
  EXPECT_EQ(std::u16string(t->getGadgetText(2)), u"Storm");
  EXPECT_TRUE(std::filesystem::exists(file()));

  // Delete after: the database is gone once read.
  clearStack();
  ASSERT_EQ(handler->restoreForms(kCreator, kDbName, true, 1190), kKVOk);
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), kKVErrDatabaseNotFound);
  EXPECT_EQ(handler->getFormCount(), 2);  // no form touched
}

TEST_F(StackTest, DamagedRecordsAreRefused) {
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  const std::vector<uint8_t> good = kvtest::readFile(file());
  struct Case {
    const char* what;
    uint16_t record;
    std::function<void(std::vector<uint8_t>&)> edit;
    bool fixChecksum;
    KVStatus expected;
  };
  const Case cases[] = {
      {"a flipped bit in the title's state", 1, [](std::vector<uint8_t>& b) { b[b.size() - 5] ^= 0x10; }, false, 4},
      {"a flipped bit in the checksum", 1, [](std::vector<uint8_t>& b) { b[0] ^= 0x01; }, false, 4},
      {"version 3", 1, [](std::vector<uint8_t>& b) { b[5] = 3; }, true, 4},
      {"version 2 past 65,535 bytes", 1, [](std::vector<uint8_t>& b) { b.resize(0x10000); }, true, 4},
      {"version 3 past 65,535 bytes", 1, [](std::vector<uint8_t>& b) {
         b.resize(0x10000);
         b[5] = 3;
       }, true, 0},
      {"a class name without terminator", 1, [](std::vector<uint8_t>& b) { std::memcpy(&b[8], "frmtitleXY", 10); }, true, 4},
      {"an unknown class", 1, [](std::vector<uint8_t>& b) { std::memcpy(&b[8], "frmnone\0\0\0", 10); }, true, 4},
      {"a class that is no form", 1, [](std::vector<uint8_t>& b) { std::memcpy(&b[8], "gdtLbl\0\0\0\0", 10); }, true, 4},
      {"shorter than its head", 1, [](std::vector<uint8_t>& b) { b.resize(12); }, true, 4},
      {"cut inside the state", 1, [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }, true, 4},
      {"the first record damaged", 0, [](std::vector<uint8_t>& b) { b[b.size() - 3] ^= 0x80; }, false, kKVErrNoStoredData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::writeFile(file(), good);
    editRecord(c.record, c.edit, c.fixChecksum);
    clearStack();
    ASSERT_TRUE(openState(1500, nullptr, 0, 0));  // a form that was open before
    EXPECT_EQ(handler->restoreForms(kCreator, kDbName, true, 1190), c.expected) << c.what;
    // Whatever failed, only the keep form stays; the rest close at the next tick.
    handler->tickForms();
    if (c.expected == kKVOk) {
      EXPECT_EQ(handler->getFormCount(), 3) << c.what;  // the form open before, the user form, the title
      EXPECT_EQ(static_cast<StateForm*>(handler->getTopForm())->value, 22u) << c.what;
    } else if (c.expected == 4) {
      ASSERT_EQ(handler->getFormCount(), 1) << c.what;
      EXPECT_EQ(handler->getTopFormId(), 1190) << c.what;
      EXPECT_TRUE(std::filesystem::exists(file())) << c.what;  // not read whole: never deleted
    } else {
      EXPECT_EQ(handler->getFormCount(), 0) << c.what;
      EXPECT_TRUE(std::filesystem::exists(file())) << c.what;  // kept when nothing could be used
    }
  }
}

TEST_F(StackTest, StateLargerThanSixteenBitsIsSavedAndRestored) {
  ASSERT_TRUE(openState(1190, "frmuser", 0, 11, true));
  addLayout(1600, plainLayout());
  auto* big = new BigStateForm();
  ASSERT_EQ(handler->openForm(1600, big, 0), kKVOk);
  big->value = 0x5EA;
  for (uint32_t i = 0; i < BigStateForm::kBytes; ++i) big->blob[i] = uint8_t(i * 7 + (i >> 8));
  const std::vector<uint8_t> blob = big->blob;
  const uint32_t size = big->serializedSize();
  ASSERT_GT(size, 0xFFFFu);
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  {
    CKVResourceDatabaseWin32 db;
    ASSERT_EQ(db.open(kDbName, kCreator, kUser, true, false), kKVOk);
    EXPECT_EQ(db.getResourceSize(kKfrm, 1), size + 20);
    std::vector<uint8_t> head(20);
    for (uint16_t id : {0, 1}) {
      db.readResource(kKfrm, id, 20, head.data());
      // Only the record that needs it is marked large; the small one stays as before.
      EXPECT_EQ(head[4] << 8 | head[5], id == 1 ? 3 : 2) << id;
    }
    // Its checksum takes every position whole, also past the first 256 bytes.
    const uint8_t* data = db.getResource(kKfrm, 1);
    ASSERT_TRUE(data);
    const std::vector<uint8_t> record(data, data + size + 20);
    EXPECT_EQ(KVReadBE32(record.data()), kvtest::recordChecksum(record));
  }
  clearStack();
  ASSERT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), kKVOk);
  ASSERT_EQ(handler->getFormCount(), 2);
  auto* back = dynamic_cast<BigStateForm*>(handler->getTopForm());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, 0x5EAu);
  EXPECT_TRUE(back->blob == blob);
}

TEST_F(StackTest, LanguageMismatchRestoresOnlyClassesThatAllowIt) {
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  const uint16_t other = uint16_t(handler->getLanguage() + 1);
  for (uint16_t id : {0, 1}) editRecord(id, [other](std::vector<uint8_t>& b) { kvtest::put16(b, 18, other); }, true);
  clearStack();
  EXPECT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), 4);
  handler->tickForms();
  ASSERT_EQ(handler->getFormCount(), 1);
  EXPECT_EQ(static_cast<StateForm*>(handler->getTopForm())->value, 11u);  // the user form allows it
}

// The saved gadget geometry belongs to the display mode it was saved in: a
// stack from another mode keeps only what would survive a language change,
// and a database from before the mode was recorded restores as before.
TEST_F(StackTest, DisplayModeChangeRestoresOnlyClassesThatAllowIt) {
  constexpr uint32_t kKmod = KV_FOURCC('K', 'm', 'o', 'd');
  struct Case {
    const char* what;
    bool otherMode;
    bool dropModeRecord;
    KVStatus result;
    uint16_t forms;
  } cases[] = {
      {"same mode", false, false, kKVOk, 2},  // the unnamed form is not saved
      {"other mode", true, false, kKVOk, 1},
      {"no mode record", false, true, kKVOk, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openStack();
    ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk) << c.what;
    {
      CKVResourceDatabaseWin32 db;
      ASSERT_EQ(db.open(kDbName, kCreator, kUser, false, false), kKVOk);
      ASSERT_EQ(db.getResourceSize(kKmod, 0), 2u) << c.what;
      if (c.otherMode || c.dropModeRecord) {
        const uint8_t other[2] = {0, 'D'};
        ASSERT_EQ(db.removeResource(kKmod, 0), kKVOk);
        if (c.otherMode) {
          ASSERT_EQ(db.addResource(kKmod, 0, 2, other), kKVOk);
        }
      }
      ASSERT_EQ(db.close(), kKVOk);
    }
    clearStack();
    const std::vector<uint8_t> saved = kvtest::readFile(file());
    EXPECT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), c.result) << c.what;
    handler->tickForms();
    EXPECT_EQ(handler->getFormCount(), c.forms) << c.what;
    if (c.otherMode) {
      // The other mode's screens are held, not damage: written back as they
      // were, under their mode, with no copy made; and left once a form of
      // their kind is open at a save.
      EXPECT_EQ(handler->lastRestore().heldFormIds, std::vector<uint16_t>{1000}) << c.what;
      EXPECT_EQ(handler->lastRestore().heldMode, 'D') << c.what;
      ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk) << c.what;
      EXPECT_EQ(kvtest::readFile(file()), saved) << c.what;
      EXPECT_EQ(folderFiles(), std::vector<std::string>{"Ann-ML2User.pdb"}) << c.what;
      ASSERT_TRUE(openState(1000, "frmtitle", 0, 5));
      ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk) << c.what;
      CKVResourceDatabaseWin32 db;
      ASSERT_EQ(db.open(kDbName, kCreator, kUser, false, false), kKVOk);
      ASSERT_EQ(db.getResourceSize(kKmod, 0), 2u);
      EXPECT_NE(db.getResource(kKmod, 0)[1], 'D') << c.what;
      db.discard();
    }
    clearStack();
  }
}

TEST_F(StackTest, EmptyDatabaseRestoresNothing) {
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.create(kDbName, kCreator, kUser), kKVOk);
  ASSERT_TRUE(openState(1500, nullptr, 0, 0));
  EXPECT_EQ(handler->restoreForms(kCreator, kDbName, false, 1190), kKVOk);
  EXPECT_EQ(handler->getFormCount(), 1);
}

TEST_F(StackTest, NoFailedSaveLosesThePreviousDatabase) {
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  const std::vector<uint8_t> previous = kvtest::readFile(file());
  ASSERT_FALSE(previous.empty());
  const std::vector<std::string> files = folderFiles();

  // A third named form whose state cannot be written: whatever the form
  // answers, the save answers -10.
  StateForm* third = openState(1600, "frmtitle", 0, 44);
  addLayout(1600, plainLayout());
  if (!third) third = openState(1600, "frmtitle", 0, 44);
  ASSERT_TRUE(third);
  for (KVStatus failure : {kKVErrGeneral, kKVErrNoMemory, kKVErrStreamOverrun}) {
    third->failSerialize = failure;
    EXPECT_EQ(handler->saveForms(kCreator, kDbName), kKVErrStreamOverrun) << failure;
    EXPECT_EQ(kvtest::readFile(file()), previous) << failure;
    EXPECT_EQ(folderFiles(), files) << failure;
  }
  third->failSerialize = kKVOk;

  // The program killed while the file is written: every cut leaves the old file.
  for (size_t cut : {size_t(0), size_t(50), size_t(100), previous.size()}) {
    pf::setWriteFailureAfter(cut);
    EXPECT_LT(handler->saveForms(kCreator, kDbName), 0) << cut;
    pf::setWriteFailureAfter(SIZE_MAX);
    EXPECT_EQ(kvtest::readFile(file()), previous) << cut;
    EXPECT_EQ(folderFiles(), files) << cut;
  }
  // And once the write goes through, the new database replaces the old one whole.
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  EXPECT_NE(kvtest::readFile(file()), previous);
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(kDbName, kCreator, kUser, true, false), kKVOk);
  EXPECT_EQ(db.getResourceCount(), 4);  // three forms and the display mode
}

TEST_F(StackTest, AnUnreadableFileOfTheNameIsKeptAside) {
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'b'};
  kvtest::writeFile(file(), junk);
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  EXPECT_EQ(kvtest::readFile(file() + ".damaged"), junk);
  CKVResourceDatabaseWin32 db;
  EXPECT_EQ(db.open(kDbName, kCreator, kUser, true, false), kKVOk);
}

// Debian's Palm database reader (libpalm-perl) finds our records.
TEST_F(StackTest, PalmDatabaseReaderFindsTheRecords) {
  if (std::system("perl -MPalm::PDB -MPalm::Raw -e 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Palm::PDB";
  openStack();
  ASSERT_EQ(handler->saveForms(kCreator, kDbName), kKVOk);
  const std::string out = tmp.file("palm.txt");
  const std::string script = tmp.file("list.pl");
  const std::string perl =
      "use Palm::PDB; use Palm::Raw;\n"
      "Palm::PDB::RegisterPRCHandlers('Palm::Raw', '');\n"
      "my $p = Palm::PDB->new; $p->Load($ARGV[0]);\n"
      "print \"$p->{name} $p->{type} $p->{creator}\\n\";\n"
      "print \"$_->{type} $_->{id} \", length($_->{data}), \"\\n\" for @{$p->{resources}};\n";
  kvtest::writeFile(script, std::vector<uint8_t>(perl.begin(), perl.end()));
  const std::string command = "perl '" + script + "' '" + file() + "' > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> text = kvtest::readFile(out);
  const std::string listing(text.begin(), text.end());
  CKVResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(kDbName, kCreator, kUser, true, false), kKVOk);
  const std::string expected = "Ann-ML2User USER KvM2\nKfrm 0 " + std::to_string(db.getResourceSize(kKfrm, 0)) +
                               "\nKfrm 1 " + std::to_string(db.getResourceSize(kKfrm, 1)) + "\nKmod 0 2\n";
  EXPECT_EQ(listing, expected);
}
