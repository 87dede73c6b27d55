// command.cpp - routing tables and the command target base.
#include "framework/command.h"

namespace fw {

const char* notifyCodeName(NotifyCode code) {
  switch (code) {
    case NotifyCode::Clicked: return "clicked";
    case NotifyCode::SelChange: return "selchange";
    case NotifyCode::EditChange: return "editchange";
    case NotifyCode::SetFocus: return "setfocus";
    case NotifyCode::KillFocus: return "killfocus";
    case NotifyCode::LeftDown: return "leftdown";
    case NotifyCode::LeftDoubleClick: return "leftdoubleclick";
    case NotifyCode::RightDown: return "rightdown";
    case NotifyCode::RightDoubleClick: return "rightdoubleclick";
    case NotifyCode::KeyDown: return "keydown";
    case NotifyCode::ItemChanged: return "itemchanged";
    case NotifyCode::ColumnClick: return "columnclick";
    case NotifyCode::SelChanged: return "selchanged";
    case NotifyCode::RightClick: return "rightclick";
    case NotifyCode::BeginLabelEdit: return "beginlabeledit";
    case NotifyCode::EndLabelEdit: return "endlabeledit";
    case NotifyCode::ItemExpanded: return "itemexpanded";
  }
  return "?";
}

CommandTable::CommandTable(const CommandTable* base, std::vector<Entry> entries)
    : m_base(base), m_entries(std::move(entries)) {}

const CommandTable::Entry* CommandTable::findCommand(unsigned id) const {
  // An entry for 100 to 109 here wins over one for just 105 in the base: nearness in the chain
  // counts, not the narrower range.
  for (const CommandTable* t = this; t; t = t->m_base)
    for (const Entry& e : t->m_entries)
      if (e.kind == Entry::Kind::Command && id >= e.first && id <= e.last) return &e;
  return nullptr;
}

const CommandTable::Entry* CommandTable::findUpdate(unsigned id) const {
  for (const CommandTable* t = this; t; t = t->m_base)
    for (const Entry& e : t->m_entries)
      if (e.kind == Entry::Kind::Update && id >= e.first && id <= e.last) return &e;
  return nullptr;
}

const CommandTable::Entry* CommandTable::findNotify(unsigned controlId, NotifyCode code) const {
  for (const CommandTable* t = this; t; t = t->m_base)
    for (const Entry& e : t->m_entries)
      if (e.kind == Entry::Kind::Notify && e.code == code && controlId >= e.first && controlId <= e.last) return &e;
  return nullptr;
}

const CommandTable& CommandTarget::commandTable() const {
  // Static because callers keep its address as the base of their own tables; its null base ends
  // the search.
  static const CommandTable empty(nullptr, {});
  return empty;
}

// With ui: an update handler decides; a plain handler without one means
// enabled. Without ui: the handler runs.
bool CommandTarget::OnCmdMsg(unsigned id, CommandUI* ui) {
  const CommandTable& table = commandTable();
  if (ui) {
    if (const auto* e = table.findUpdate(id)) {
      // The target is passed along because one table can serve many objects of a class.
      e->updater(*this, *ui);
      return true;
    }
    if (table.findCommand(id)) {
      ui->Enable(true);
      return true;
    }
    return false;
  }
  if (const auto* e = table.findCommand(id)) {
    e->handler(*this, id);
    return true;
  }
  return false;
}

// An id with only an update entry does not count as handled here.
bool CommandTarget::hasHandler(unsigned id) const { return commandTable().findCommand(id) != nullptr; }

}  // namespace fw
