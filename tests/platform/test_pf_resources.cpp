// The program's linked resources: a custom resource by its id and type name
// (in any case), a string by its id; the first of equal ones.
#include <gtest/gtest.h>

#include <string>

#include "platform/pf_resources.h"

namespace {

// The table installed for a test and the one before it back afterwards.
class Installed {
 public:
  explicit Installed(const pf::LinkedResourceTable* table) : m_before(pf::linkedResources()) {
    pf::setLinkedResources(table);
  }
  ~Installed() { pf::setLinkedResources(m_before); }

 private:
  const pf::LinkedResourceTable* m_before;
};

const uint8_t kA = 1, kB = 2, kC = 3, kD = 4;

TEST(LinkedResources, FoundByIdAndTypeTheFirstOfEqualOnes) {
  pf::LinkedResource resources[] = {
      {"kSET", 7, &kA, 1}, {"WAVE", 3, &kB, 1}, {"kSET", 3, &kC, 1}, {"KSET", 7, &kD, 1}, {"tINT", 65535, &kA, 1}};
  const pf::LinkedString strings[] = {{9, u"nine"}, {2, u"two"}, {9, u"again"}};
  const pf::LinkedResourceTable table{strings, 3, resources, 5};
  {
    Installed installed(&table);
    struct Case {
      const char* type;
      uint16_t id;
      const uint8_t* data;
    } cases[] = {{"kSET", 7, &kA},    {"kset", 7, &kA},     {"WAVE", 3, &kB},     {"wave", 3, &kB},
                 {"kSET", 3, &kC},    {"tINT", 65535, &kA}, {"kSET", 4, nullptr}, {"WAVE", 7, nullptr},
                 {"kSE", 7, nullptr}, {"kSETS", 7, &kA}};
    for (const Case& c : cases) {
      const pf::LinkedResource* r = pf::findLinkedResource(c.type, c.id);
      EXPECT_EQ(r ? r->data : nullptr, c.data) << c.type << " " << c.id;
    }
    EXPECT_EQ(std::u16string(pf::findLinkedString(9)), u"nine");
    EXPECT_EQ(std::u16string(pf::findLinkedString(2)), u"two");
    EXPECT_EQ(pf::findLinkedString(3), nullptr);
  }
  // A table whose ids change is installed again and answers by the new ones.
  resources[0].id = 8;
  Installed again(&table);
  EXPECT_EQ(pf::findLinkedResource("kSET", 7)->data, &kD);
  EXPECT_EQ(pf::findLinkedResource("kSET", 8)->data, &kA);
}

}  // namespace
