// Every text the game writes into the captain's log, with the widest names
// and numbers it can hold filled in, is shown whole on the log screen in
// every display mode: wrapped in the screen's font to the width of an entry,
// all its lines lie inside the entry's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/kvf_font_manager.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_resource_manager.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_character.h"
#include "game/model/data/app_data_port.h"
#include "game/screens/info/app_form_log.h"
#include "platform/pf_resources.h"
#include "tests/game/screen_fit.h"
#include "tests/game/story_game.h"

namespace {

// The widest of the texts considered, in the game font.
struct Widest {
  CKVFFontManager* fonts;
  std::u16string text;
  void consider(const std::u16string& candidate) {
    if (fonts->getTextWidth(candidate.c_str(), 0) > fonts->getTextWidth(text.c_str(), 0)) text = candidate;
  }
};

// The texts of one of the game's text tables, in the order of its index.
std::vector<std::u16string> tableTexts(uint32_t textType, uint32_t indexType) {
  std::vector<std::u16string> out;
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(indexType, 1);
  const uint32_t count = index && lock.size() >= 2 ? uint32_t(index[0] << 8 | index[1]) : 0;
  for (uint32_t id = 1; id <= count; ++id) {
    const uint8_t* text = lock.lock(textType, uint16_t(id));
    std::u16string t;
    for (uint32_t i = 0; text && i < lock.size() && text[i] != 0; ++i) t += char16_t(text[i]);
    out.push_back(t);
  }
  return out;
}

// The widest value of every kind of placeholder a log text holds: ports
// (widest first), the captain's names (the six captains and a composed
// one), ship names, goods, supplies, months, sums of money, counts; task
// characters and keepers by a long name of the story's characters.
struct LogNames {
  std::vector<std::u16string> ports;  // widest first
  std::u16string player, first, last, ship, good, supply, month, gold;

  LogNames(CAppGameForm& game, CKVFFontManager* fonts, CKVFResourceManager* strings) {
    auto widest = [&](const std::vector<std::u16string>& all) {
      Widest w{fonts, {}};
      for (const std::u16string& s : all) w.consider(s);
      EXPECT_FALSE(w.text.empty());
      return w.text;
    };
    auto string = [&](uint16_t id) {
      char16_t text[128] = {};
      strings->getString(id, text, 128);
      return std::u16string(text);
    };
    std::vector<std::u16string> players, firsts, lasts, ships, goods, supplies, months, golds;
    for (uint16_t p = 6; p <= 25; ++p) {
      CDataPort record(&game);
      EXPECT_EQ(record.load(p), kKVOk) << p;
      ports.emplace_back(record.name);
    }
    for (int32_t n = 0; n < CDataCharacter::kCount; ++n) {
      CDataCharacter record(&game);
      EXPECT_EQ(record.load(n), kKVOk) << n;
      players.emplace_back(record.fullName);
      firsts.emplace_back(record.firstName);
      lasts.emplace_back(record.lastName);
      ships.emplace_back(record.shipName);
    }
    // A composed captain: a first name and a surname of the people of the ports.
    const std::u16string firstPart = widest(tableTexts(KV_FOURCC('n', 'T', '0', '2'), KV_FOURCC('n', 'I', '0', '2')));
    const std::u16string lastPart = widest(tableTexts(KV_FOURCC('n', 'T', '0', '1'), KV_FOURCC('n', 'I', '0', '1')));
    firsts.push_back(firstPart);
    lasts.push_back(lastPart);
    players.push_back(firstPart + string(kAppStringNameSeparator) + lastPart);
    for (const std::u16string& s : tableTexts(KV_FOURCC('v', 'T', '0', '0'), KV_FOURCC('v', 'I', '0', '0')))
      ships.push_back(s);
    for (uint32_t k = 0; k < 10; ++k) goods.push_back(string(CAppGameForm::getGoodNameTextId(k)));
    for (uint16_t k = 0; k < 4; ++k) supplies.push_back(string(uint16_t(2750 + k)));
    for (uint32_t m = 1; m <= 12; ++m) months.push_back(string(CAppGameForm::getMonthNameTextId(m)));
    // Sums of every length up to the purse's cap.
    for (int64_t amount = 9; amount < 2000000000; amount = amount * 10 + 8) {
      char16_t text[64] = {};
      game.formatMoney(amount, text, 0);
      golds.emplace_back(text);
    }
    std::sort(ports.begin(), ports.end(), [&](const std::u16string& a, const std::u16string& b) {
      return fonts->getTextWidth(a.c_str(), 0) > fonts->getTextWidth(b.c_str(), 0);
    });
    player = widest(players), first = widest(firsts), last = widest(lasts);
    ship = widest(ships), good = widest(goods), supply = widest(supplies), month = widest(months), gold = widest(golds);
  }

  // Each port of a text is another port of the game, as a task's are: the
  // widest for the first, the next widest for the second.
  std::u16string filled(const std::u16string& text) const {
    std::u16string out;
    std::vector<std::u16string> portsNamed;
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t close = text[i] == u'{' ? text.find(u'}', i) : std::u16string::npos;
      if (close == std::u16string::npos) {
        out += text[i];
        continue;
      }
      const std::u16string name = text.substr(i + 1, close - i - 1);
      const bool isPort = name.find(u"port") != std::u16string::npos;
      const size_t which = size_t(std::find(portsNamed.begin(), portsNamed.end(), name) - portsNamed.begin());
      if (isPort && which == portsNamed.size()) portsNamed.push_back(name);
      out += name == u"player"             ? player
             : name == u"player.firstname" ? first
             : name == u"player.lastname"  ? last
             : name == u"shipname"         ? ship
             : name == u"good"             ? good
             : name == u"supply"           ? supply
             : name == u"month"            ? month
             : name == u"goldcount"        ? gold
             : name == u"crates"           ? u"400"  // the largest hold
             : name == u"gemcount"         ? u"99"
             : isPort                      ? ports[which % ports.size()]
                                           : u"Esteban 'El Gallo' Alvarado";
      i = close;
    }
    return out;
  }
};

class LogScreenTexts : public storytest::StoryGame, public ::testing::WithParamInterface<gametest::DisplaySize> {
 protected:
  void SetUp() override { start(GetParam().w, GetParam().h); }
};

TEST_P(LogScreenTexts, EveryLogTextIsShownWholeInItsEntry) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  CKVFFontManager* fonts = program.app()->fontManager;
  CKVFResourceManager* strings = program.app()->resourceManager;
  ASSERT_TRUE(fonts && strings);
  const LogNames names(*game, fonts, strings);

  // The game's own entries: arrivals and the first of a game, guns lost,
  // escapes; trades, pirates, tavern talk, victories.
  std::vector<std::u16string> texts;
  for (const char* table : {"57", "66", "67", "68"})
    for (const std::u16string& t :
         tableTexts(KV_FOURCC('s', 'T', table[0], table[1]), KV_FOURCC('s', 'I', table[0], table[1])))
      texts.push_back(t);
  for (uint16_t id : {2875, 2876, 2877, 2878, 2879, 2880, 2881, 2882, 2883, 2930, 2931}) {
    char16_t text[COBJLog::kTextLength] = {};
    strings->getString(id, text, COBJLog::kTextLength);
    EXPECT_NE(text[0], 0) << id;
    // The shipyard's trades name a supply, the market's a good.
    if (id == 2877 || id == 2878) (void)KVFWStrReplace(text, COBJLog::kTextLength, u"{good}", u"{supply}");
    texts.emplace_back(text);
  }
  const size_t gameTexts = texts.size();
  // The story's log lines.
  for (uint16_t id = 1; const pf::LinkedResource* r = pf::findLinkedResource("sT75", id); ++id)
    texts.emplace_back(r->data, r->data + strnlen(reinterpret_cast<const char*>(r->data), r->size));
  ASSERT_GT(gameTexts, 25u);
  ASSERT_GT(texts.size() - gameTexts, 100u);

  ASSERT_EQ(forms->openForm(kAppFormLog, AppNewScreen(kAppFormLog), 0), kKVOk);
  auto* screen = dynamic_cast<CAppLogForm*>(forms->getTopForm());
  ASSERT_NE(screen, nullptr);
  // A page of the log at a time, each text an entry as the game writes it.
  for (size_t at = 0; at < texts.size(); at += CAppLogForm::kLines) {
    ASSERT_EQ(game->m_log->init(), kKVOk);
    std::vector<std::u16string> page;
    for (size_t k = at; k < texts.size() && page.size() < size_t(CAppLogForm::kLines); ++k) {
      page.push_back(names.filled(texts[k]));
      game->m_log->addEntry(page.back().c_str());
    }
    screen->showNewest();
    for (size_t k = 0; k < page.size(); ++k) {
      const std::string what = std::string(1, GetParam().letter) + ": " + std::string(page[k].begin(), page[k].end());
      auto* entry = dynamic_cast<CKVFGadgetLabel*>(screen->getGadget(uint16_t(CAppLogForm::kFirstLine + k)));
      ASSERT_NE(entry, nullptr);
      ASSERT_EQ(std::u16string(entry->getText()), page[k]) << what;
      KVRect size{};
      int16_t lines = 0;
      fonts->measureWrapped(page[k].c_str(), entry->getFont(), entry->rect().width, &size, nullptr, &lines);
      EXPECT_LE(lines * fonts->getLineHeight(entry->getFont()), entry->rect().height)
          << what << " takes " << lines << " lines";
    }
  }
  // A page of the widest entries, for a person to look at (KV_SCREEN_FRAMES=DIR).
  std::vector<std::u16string> widest;
  for (const std::u16string& t : texts) widest.push_back(names.filled(t));
  std::sort(widest.begin(), widest.end(), [&](const std::u16string& a, const std::u16string& b) {
    return fonts->getTextWidth(a.c_str(), 0) > fonts->getTextWidth(b.c_str(), 0);
  });
  ASSERT_EQ(game->m_log->init(), kKVOk);
  for (int k = 0; k < CAppLogForm::kLines; ++k) game->m_log->addEntry(widest[size_t(k)].c_str());
  screen->showNewest();
  program.run(30);
  gametest::writeFrameTo(std::getenv("KV_SCREEN_FRAMES"), std::string(1, GetParam().letter) + "_log_widest");
}

INSTANTIATE_TEST_SUITE_P(Modes, LogScreenTexts, ::testing::ValuesIn(gametest::kDisplaySizes),
                         [](const ::testing::TestParamInfo<gametest::DisplaySize>& info) {
                           return std::string(1, info.param.letter);
                         });

}  // namespace
