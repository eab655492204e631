// The web link: what reaches the browser launcher, and the addresses that
// never do. The launcher is a recorder; no browser is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_url.h"
#include "framework/kvf_graphics.h"
#include "framework/kvf_resource_manager.h"
#include "platform/pf_launch.h"

using namespace formtest;

namespace {

constexpr uint16_t N = kKVNoId;

// The fixture swaps the process-wide launcher for a lambda that appends "program|argument" to
// `launches` and answers with `result`. A test builds its link with openLink(), drives it by pen,
// key or a direct call, then checks `launches` for what got through and `m_app.reports` for what
// was refused or failed.
class WebLinkTest : public ServicedFormFixture {
 protected:
  void SetUp() override {
    ServicedFormFixture::SetUp();
    pf::setLauncher([this](const std::string& program, const std::string& argument) {
      launches.push_back(program + "|" + argument);
      return result;
    });
  }
  void TearDown() override {
    // The lambda captures `this`, so it has to be gone before the fixture is destroyed, or a later
    // launch would write into a dead object.
    pf::setLauncher(nullptr);
    ServicedFormFixture::TearDown();
  }
  // Builds a form whose only gadget is the link. An empty address puts N in the address field
  // instead of a string id, which is how a link without an address is made. Returns null if the
  // form does not open, so callers assert on it first.
  CKVFGadgetURL* openLink(const std::string& address, const std::string& text = "Kelp Harbour") {
    addString(9000, text);
    if (!address.empty()) addString(9001, address);
    KVFLayout l = plainLayout(24, 10);
    KVFLayoutRecord r;
    r.id = 1;
    r.kind = 8;
    r.fields[kUrlWidth] = N;
    r.fields[kUrlFont] = N;
    r.fields[kUrlText] = 9000;
    r.fields[kUrlAddress] = address.empty() ? N : 9001;
    r.fields[kUrlAltText] = N;
    l.records.push_back(r);
    addLayout(800, l);
    LoggingForm* f = open(800);
    form = f;
    return f ? static_cast<CKVFGadgetURL*>(f->getGadget(1)) : nullptr;
  }
  std::vector<std::string> launches;
  // Read at the moment of each launch, so a test may change it at any time before that; 0 counts
  // as started, -1 as a failure.
  int result = 0;
  LoggingForm* form = nullptr;
};

TEST_F(WebLinkTest, TheLauncherReceivesHttpAndTheAddressAsItsOneArgument) {
  CKVFGadgetURL* link = openLink("www.example.org/maralto?x=1&y=2");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->canFocus());
  EXPECT_EQ(std::u16string(link->shownText()), u"Kelp Harbour");
  EXPECT_EQ(link->handleKey(13, 1), 1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], "xdg-open|http://www.example.org/maralto?x=1&y=2");
  // A tap: down and up inside; down, off and up opens nothing.
  KVRect r;
  link->getRect(r);
  link->handlePen(1, r.x, r.y);
  EXPECT_TRUE(link->isPressed());
  link->handlePen(0, r.x, r.y);
  EXPECT_EQ(launches.size(), 2u);
  link->handlePen(1, r.x, r.y);
  link->handlePen(2, int16_t(r.x + r.width + 5), r.y);
  EXPECT_FALSE(link->isPressed());
  link->handlePen(0, int16_t(r.x + r.width + 5), r.y);
  EXPECT_EQ(launches.size(), 2u);
  EXPECT_EQ(link->handleKey(13, 0), 2);  // Enter without the virtual flag
  EXPECT_TRUE(m_app.reports.empty());
}

TEST_F(WebLinkTest, AddressesThatAreTooLongOrNotPlainUrlTextAreRefusedAndReported) {
  const std::string longest(CKVFGadgetURL::kMaxAddress, 'a');
  CKVFGadgetURL* link = openLink(longest);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->openLink(), kKVOk);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].size(), std::string("xdg-open|http://").size() + longest.size());
  for (const std::string& bad : {longest + "a", std::string("a b"), std::string("x\";rm -rf ~"),
                                std::string("a\tb"), std::string("a<b>"), std::string("caf\xe9")}) {
    // The accepted launch above and the report of each round would otherwise still be there and
    // upset the counts.
    launches.clear();
    m_app.reports.clear();
    link = openLink(bad);
    ASSERT_NE(link, nullptr) << bad;
    EXPECT_EQ(link->openLink(), kKVErrFormatRefused) << bad;
    EXPECT_TRUE(launches.empty()) << bad;
    ASSERT_EQ(m_app.reports.size(), 1u) << bad;
    EXPECT_EQ(m_app.reports[0], "kvf_gadget_url -18");
  }
}

TEST_F(WebLinkTest, AFailedStartIsReported) {
  result = -1;
  CKVFGadgetURL* link = openLink("example.org");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->openLink(), kKVErrGeneral);
  // The launcher was called this time, unlike with a refused address, so the attempt is recorded
  // as well as reported.
  EXPECT_EQ(launches.size(), 1u);
  ASSERT_EQ(m_app.reports.size(), 1u);
  EXPECT_EQ(m_app.reports[0], "kvf_gadget_url -1");
}

TEST_F(WebLinkTest, WithoutAnAddressTheLinkIsPlainTextThatCannotTakeTheFocus) {
  CKVFGadgetURL* link = openLink("", "Charts by the harbour master");
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->canFocus());
  KVRect r;
  link->getRect(r);
  // Pen and Enter are still answered with 1, as handled, though nothing opens.
  EXPECT_EQ(link->handlePen(1, r.x, r.y), 1);
  EXPECT_EQ(link->handlePen(0, r.x, r.y), 1);
  EXPECT_EQ(link->handleKey(13, 1), 1);
  EXPECT_TRUE(launches.empty());
  // Its texts come back from saved state; a link text of count 0 stays.
  link->setAddress(u"example.org");
  EXPECT_TRUE(link->canFocus());
}

}  // namespace
