/*
 * Keeps a form's menus as a linked stack, builds them from menu resources and passes keys, pen
 * actions and drawing on to them. Input walks from m_top down the below links, drawing from m_root
 * up the above links. Closing a sub-menu just marks it, and update() unlinks and deletes it later,
 * so a walk can step over it. Menus call back into the form, which may clear the stack in
 * mid-walk; Walk counts the walks, and clear() then parks the nodes in m_cleared. settleForm()
 * follows the changes and pairs each suspend of the form with one resume.
 */
#include "framework/kvf_menu_handler.h"

#include <new>

#include "core/kv_menu_format.h"
#include "framework/kvf_events.h"
#include "framework/kvf_form.h"
#include "framework/kvf_menu.h"
#include "framework/kvf_menu_bar.h"
#include "framework/kvf_menu_popup.h"
#include "framework/kvf_menu_quick.h"
#include "framework/kvf_resource_lock.h"

namespace {


}  // namespace

// Menus may report to the form in the middle of a walk, and the form may
// clear its menus then; the menus of a cleared stack are kept here until the
// outermost walk has ended.
struct CKVFMenuHandler::Walk {
  // Walks nest: handleKey() starts one, and a menu that answers by calling openSubMenu() starts a
  // second. Just the outermost brings m_busy back to 0.
  explicit Walk(CKVFMenuHandler& h) : handler(h) { ++handler.m_busy; }
  ~Walk() {
    if (--handler.m_busy == 0) handler.freeCleared();
  }
  CKVFMenuHandler& handler;
};

CKVFMenuHandler::CKVFMenuHandler(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kKVFTypeMenuHandler, this);
}

CKVFMenuHandler::~CKVFMenuHandler() {
  // The form may be going too: it is not resumed from here.
  m_destroying = 1;
  clear();
  // clear() returns early on an empty stack and parks the nodes when a walk is running, so the
  // parked list is emptied here as well.
  freeCleared();
}

// A node owns its menu. Taking the node out of the list is left to the caller.
void CKVFMenuHandler::destroy(Node* node) {
  delete node->menu;
  delete node;
}

void CKVFMenuHandler::freeCleared() {
  while (m_cleared) {
    Node* below = m_cleared->below;
    destroy(m_cleared);
    m_cleared = below;
  }
}

CKVFForm* CKVFMenuHandler::owner() const { return static_cast<CKVFForm*>(findAncestor(kKVFTypeForm)); }

KVStatus CKVFMenuHandler::create(uint16_t menuId, bool root, int16_t x, int16_t y, uint8_t placement,
                                 Node** out) {
  *out = nullptr;
  // The lock lives until create() returns, past the load call that reads the record.
  CKVFResourceLock lock;
  const uint8_t* record = lock.lock(kKVTypeMNU, menuId);
  if (!record) return kKVErrMissingOwner;
  const size_t size = lock.size();
  Node* node = new (std::nothrow) Node;
  if (!node) return kKVErrNoMemory;
  CKVFMenu* menu = nullptr;
  // An empty resource gets 0xFF, which matches no kind and ends in the default case.
  switch (size > 0 ? record[0] : 0xFF) {
    case kMenuQuick: menu = new (std::nothrow) CKVFMenuQuick(this); break;
    case kMenuBar: menu = new (std::nothrow) CKVFMenuBar(this); break;
    case kMenuPopup: menu = new (std::nothrow) CKVFMenuPopup(this); break;
    default: break;
  }
  // Stays in force when no menu was made, so an unknown kind and a failed allocation return the
  // same code.
  KVStatus status = kKVErrNoMemory;
  if (menu) status = root ? menu->loadRoot(menuId, record, size) : menu->load(menuId, record, size, x, y, placement);
  if (status < 0 || !menu) {
    delete menu;
    delete node;
    return status;
  }
  // The node now owns the menu, and the caller owns the node. On every failure path *out stays
  // null, which the callers test.
  node->menu = menu;
  *out = node;
  return status;
}

void CKVFMenuHandler::showEvent(uint16_t menuId) {
  CKVFForm* f = owner();
  if (!f) return;
  MenuEvent e;
  e.menuId = menuId;
  e.kind = kMenuEventShown;
  f->onMenuEvent(e);
}

void CKVFMenuHandler::settleForm() {
  if (m_destroying) return;
  CKVFForm* f = owner();
  if (!f) return;
  const bool open = isOpen();
  if (open && !m_suspended) {
    // Set before the call, so that a nested settleForm() does not suspend the form again. Opening
    // a bar and then its pop-up suspends once: the second call finds the flag set.
    m_suspended = 1;
    f->suspend();
  } else if (!open && m_suspended) {
    m_suspended = 0;
    f->resume();
  }
}

KVStatus CKVFMenuHandler::setMenu(uint16_t menuId) {
  // The old stack goes first, so a menu that fails to load leaves the handler without one.
  clear();
  Node* node = nullptr;
  const KVStatus status = create(menuId, true, 0, 0, 0, &node);
  if (!node) return status;
  m_top = m_root = node;
  CKVFMenu* menu = node->menu;
  menu->setAnimated(m_animated);
  menu->setFadeLevel(m_animated ? CKVFMenu::kFadeHidden : CKVFMenu::kFadeVisible);
  menu->show(0);  // a bar or pop-up root starts hidden; a quick menu stays
  if (!owner()) return KVF_FAIL("kvf_menu_handler", kKVErrMissingOwner);
  showEvent(menuId);
  return status;
}

KVStatus CKVFMenuHandler::openSubMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t placement) {
  if (!m_root) return KVF_FAIL("kvf_menu_handler", kKVErrMissingOwner);
  // Menus that open one another would otherwise stack up without end.
  int open = 0;
  for (Node* n = m_top; n; n = n->below) {
    // A closing menu does not count, so a pop-up that was just closed can be opened again before
    // update() has deleted it.
    if (n->menu->isClosing()) continue;
    ++open;
    if (n->menu->getMenuId() == menuId) return KVF_FAIL("kvf_menu_handler", kKVErrFormatRefused);
  }
  // The root is counted too: with kMaxDepth 8, a root and seven sub-menus make 8 and one more is
  // let in, but at 9 the call is refused.
  if (open > kMaxDepth) return KVF_FAIL("kvf_menu_handler", kKVErrListFull);
  // The key and the event below can reach the form, which may clear the stack. The walk keeps the
  // new node allocated until this function returns.
  Walk walk(*this);
  Node* node = nullptr;
  const KVStatus status = create(menuId, false, x, y, placement, &node);
  if (!node) return status;
  CKVFMenu* menu = node->menu;
  // Looked up before the push, while the opener is still the topmost open menu. The pop-up needs
  // the mark to hand sideways keys down to the bar.
  if (Node* below = topOpenNode(); below && below->menu->getStyle() == kMenuBar && menu->getStyle() == kMenuPopup)
    static_cast<CKVFMenuPopup*>(menu)->setOpenedFromBar(1);
  node->below = m_top;
  if (m_top) m_top->above = node;
  m_top = node;
  menu->setAnimated(m_animated);
  menu->setFadeLevel(m_animated ? CKVFMenu::kFadeHidden : CKVFMenu::kFadeVisible);
  menu->show(1);
  menu->animate();
  // A bar opened as a sub-menu activates its selected item at once.
  if (menu->getStyle() == kMenuBar) menu->handleKey(kKeyEnter, 1);
  if (!owner()) return KVF_FAIL("kvf_menu_handler", kKVErrMissingOwner);
  showEvent(menuId);
  settleForm();
  return status;
}

CKVFMenuHandler::Node* CKVFMenuHandler::topOpenNode() const {
  for (Node* n = m_top; n; n = n->below)
    if (!n->menu->isClosing()) return n;
  return nullptr;
}

CKVFMenu* CKVFMenuHandler::getTopMenu() const {
  Node* n = topOpenNode();
  return n ? n->menu : nullptr;
}

int CKVFMenuHandler::getMenuCount() const {
  int count = 0;
  for (Node* n = m_top; n; n = n->below) ++count;
  return count;
}

void CKVFMenuHandler::closeTopMenu() {
  Node* n = topOpenNode();
  if (!n) return;
  // The root is hidden and stays on the stack, so toggle() can show it again; a sub-menu is marked
  // for update() to delete.
  if (n == m_root) {
    n->menu->show(0);
  } else {
    n->menu->invalidate();
    n->menu->setClosing();
  }
  settleForm();
}

void CKVFMenuHandler::closeAll() {
  invalidateAll();
  // A node with nothing below it is the root, which is hidden after the loop instead of marked.
  for (Node* n = m_top; n; n = n->below)
    if (n->below) n->menu->setClosing();
  if (m_root) m_root->menu->show(0);
  // Also when a form collapses its menus by itself, outside any walk.
  settleForm();
}

void CKVFMenuHandler::clear() {
  if (!m_top) {
    settleForm();
    return;
  }
  if (m_busy) {
    // A menu of this stack is still running: the whole stack waits.
    invalidateAll();
    // A walk still following the below links skips menus that are closing, so it passes through
    // the parked nodes without calling them.
    for (Node* n = m_top; n; n = n->below) n->menu->setClosing();
    Node* bottom = m_top;
    while (bottom->below) bottom = bottom->below;
    // The older parked nodes are hung under this stack, so freeCleared() reaches all of them along
    // one chain.
    bottom->below = m_cleared;
    m_cleared = m_top;
    m_top = m_root = nullptr;
  } else {
    closeAll();
    // Deletes the sub-menus closeAll() has marked. The root is spared by update() and is destroyed
    // below.
    update();
    if (m_root) {
      m_root->menu->invalidate();
      destroy(m_root);
    }
    m_top = m_root = nullptr;
  }
  settleForm();
}

void CKVFMenuHandler::update() {
  Node* n = m_top;
  while (n) {
    // Read first, because destroy() may free the node.
    Node* below = n->below;
    if (n->menu->isClosing() && n != m_root) {
      if (n->above) n->above->below = n->below;
      if (n->below) n->below->above = n->above;
      if (n == m_top) m_top = n->below;
      n->menu->invalidate();
      destroy(n);
    } else {
      n->menu->animate();
    }
    n = below;
  }
  if (!m_busy) freeCleared();
}

bool CKVFMenuHandler::isOpen() const {
  int open = 0;
  for (Node* n = m_top; n; n = n->below)
    if (!n->menu->isClosing()) ++open;
  if (open == 0) return false;
  // Two open menus mean that a sub-menu is open, so a pop-up above a quick root counts.
  if (open > 1) return true;
  return m_root && m_root->menu->getStyle() != kMenuQuick && m_root->menu->isOpen();
}

void CKVFMenuHandler::invalidateAll() {
  for (Node* n = m_top; n; n = n->below) n->menu->invalidate();
}

bool CKVFMenuHandler::isDirty() const {
  for (Node* n = m_top; n; n = n->below)
    if (n->menu->needsRedraw()) return true;
  return false;
}

void CKVFMenuHandler::drawAll() {
  // From the bottom up, so that a sub-menu is drawn over the menu that opened it.
  for (Node* n = m_root; n; n = n->above) n->menu->drawIfVisible();
}

uint16_t CKVFMenuHandler::getMenuId() const { return m_root ? m_root->menu->getMenuId() : kKVNoId; }

void CKVFMenuHandler::setItemFlags(uint16_t itemId, uint16_t flags) {
  if (!m_top || !isOpen()) return;
  if (Node* n = topOpenNode()) n->menu->setItemFlags(itemId, flags);
}

void CKVFMenuHandler::toggle() {
  if (!m_top || !m_root) return;
  Walk walk(*this);
  CKVFMenu* root = m_root->menu;
  Node* top = topOpenNode();
  // The top menu gets the menu key first; an open bar or pop-up answers it by closing everything.
  // If nobody handles it, the root is opened or closed here.
  if (!top || top->menu->handleKey(kKeyMenu, 0) != kKVHandled) {
    if (!root->isOpen()) {
      root->show(1);
      // Suspends the form before the bar's Enter opens a sub-menu or reports an item.
      settleForm();
      if (root->getStyle() == kMenuBar) root->handleKey(kKeyEnter, 1);  // opens the selected item's pop-up
    } else {
      closeAll();
    }
  }
  // The root may have been cleared by the form meanwhile.
  if (m_root && m_root->menu == root && root->isOpen()) {
    if (Node* t = topOpenNode()) showEvent(t->menu->getMenuId());
    // Tested again because showEvent() has just called the form. The walk keeps a cleared root
    // allocated, so a new root cannot have the same address.
    if (m_root && m_root->menu == root) root->animate();
  }
  settleForm();
}

int32_t CKVFMenuHandler::handleKey(uint32_t code, uint32_t, uint8_t isVirtual) {
  {
    Walk walk(*this);
    for (Node* n = m_top; n; n = n->below) {
      if (n->menu->isClosing()) continue;
      // The walk goes on when a menu does not handle the key: a bar's pop-up can close itself and
      // still let the bar below use it.
      if (n->menu->handleKey(code, isVirtual) == kKVHandled) {
        settleForm();
        return kKVHandled;
      }
    }
  }
  // Reached when no menu took the key. The walk has ended by now, so cleared menus can be freed
  // before toggle() starts its own.
  if (code == kKeyMenu || (isVirtual && code == kKeySoftRight)) {
    toggle();
    return kKVHandled;
  }
  return kKVNotHandled;
}

int32_t CKVFMenuHandler::handlePen(int32_t action, int16_t x, int16_t y) {
  int32_t result = kKVNotHandled;
  if (uint32_t(action) == kPenNotForMenus) return result;
  Walk walk(*this);
  // The root is tested on each pass, since a menu's answer or closeTopMenu() may have cleared or
  // hidden it.
  for (Node* n = m_top; n && m_root && m_root->menu->isOpen(); n = n->below) {
    if (n->menu->isClosing()) continue;
    const int32_t r = n->menu->handlePen(action, x, y);
    if (r != kKVNotHandled) {
      settleForm();
      // A result other than handled gives way to result, which is already handled if this pen
      // action closed a menu further up.
      return r == kKVHandled ? kKVHandled : result;
    }
    // Outside this menu: it closes and the pen goes to the one below.
    result = kKVHandled;
    closeTopMenu();
  }
  settleForm();
  return result;
}

void CKVFMenuHandler::setAnimated(uint8_t flag) {
  m_animated = flag ? 1 : 0;
  for (Node* n = m_top; n; n = n->below) {
    n->menu->setAnimated(m_animated);
    // With animation switched on, the menus fade in again from hidden; switched off, they are
    // fully visible at once.
    n->menu->setFadeLevel(m_animated ? CKVFMenu::kFadeHidden : CKVFMenu::kFadeVisible);
  }
}
