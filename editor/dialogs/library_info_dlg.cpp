// library_info_dlg.cpp - the Information dialog and the supplier records.
#include "editor/dialogs/library_info_dlg.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

namespace {

// Collects and shows a library's name, schema and supplier data, and moves the supplier data to
// and from the library's model. Two field tables tie each supplier text to its control and its
// attribute; binding, text exchange, reading and the address part of writing run over them.
// OnInitDialog fills the schema combo and OnDestroy picks up the choice while the controls still
// exist. WriteSupplier and ReadSupplier touch only the texts and the model, not the controls, so
// the first is of use once the dialog has filled the texts, the second before it shows them.
constexpr unsigned kLibraryName = 1000;
constexpr unsigned kLanguage = 1021;
constexpr unsigned kSchema = 1028;
constexpr unsigned kEditSupplier = 1036;

// The supplier texts: their edit, the label beside it and, for the
// organisation's three and the address's twelve, the attribute they feed.
struct SupplierField {
  // A pointer to member, so one constant table serves every dialog object; this->*field.member
  // picks the text of the object at hand.
  std::string CLibraryInfoDlg::*member;
  unsigned control;
  const char* label;
  const char* attribute;
};

// Organisation fields (supplier_element.org), in the order ReadSupplier reads them.
const SupplierField kOrganizationFields[] = {
    {&CLibraryInfoDlg::m_strSupplierId, 1024, "ID:", "id"},
    {&CLibraryInfoDlg::m_strSupplierName, 1025, "Name:", "name"},
    {&CLibraryInfoDlg::m_strDescription, 1004, "Description:", "description"},
};

// Address fields (supplier_element.addr), in the order WriteSupplier sets them.
const SupplierField kAddressFields[] = {
    {&CLibraryInfoDlg::m_strInternalLocation, 1005, "Internal location:", "internal_location"},
    {&CLibraryInfoDlg::m_strStreetNumber, 1006, "Street number:", "street_number"},
    {&CLibraryInfoDlg::m_strStreet, 1007, "Street:", "street"},
    {&CLibraryInfoDlg::m_strPostalBox, 1008, "Postal box:", "postal_box"},
    {&CLibraryInfoDlg::m_strTown, 1009, "Town:", "town"},
    {&CLibraryInfoDlg::m_strRegion, 1010, "Region:", "region"},
    {&CLibraryInfoDlg::m_strPostalCode, 1011, "Postal code:", "postal_code"},
    {&CLibraryInfoDlg::m_strCountry, 1012, "Country:", "country"},
    {&CLibraryInfoDlg::m_strFacsimile, 1013, "Facsimile number:", "facsimile_number"},
    {&CLibraryInfoDlg::m_strTelephone, 1014, "Telephone number:", "telephone_number"},
    {&CLibraryInfoDlg::m_strEmail, 1015, "e-Mail adress:", "electronic_mail_address"},
    {&CLibraryInfoDlg::m_strTelex, 1016, "Telex number:", "telex_number"},
};

// index runs on across both tables: 0 to 2 for the organisation, 3 to 14 for the address, so Town,
// entry 4 of its table, is 7. The index addresses m_supplierEdits, whose kSupplierFields of 15
// must equal the two table lengths together; a field added without raising it would bind past the
// array's end.
template <class F>
void forEachSupplierField(F f) {
  int index = 0;
  for (const SupplierField& field : kOrganizationFields) f(field, index++);
  for (const SupplierField& field : kAddressFields) f(field, index++);
}

// An empty text leaves the attribute unset instead of storing an empty string, and readStringIfSet
// then skips it.
void putStringIfSet(SdaiInstance instance, const char* attribute, const std::string& value) {
  if (!value.empty()) sdaiPutAttrBN(instance, attribute, sdaiSTRING, value.c_str());
}

// Reads a set string attribute into value; value stays when it is unset.
void readStringIfSet(SdaiInstance instance, const char* attribute, std::string& value) {
  if (!sdaiTestAttrBN(instance, attribute)) return;
  SdaiString text = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING, &text);
  value = text != nullptr ? text : "";
}

}  // namespace

CLibraryInfoDlg::CLibraryInfoDlg(fw::Window* parent) : fw::Dialog(zentor::IddLibraryInfo, parent) {
  forEachSupplierField([this](const SupplierField& field, int index) {
    bindControl(field.control, m_supplierEdits[index]);
  });
  bindControl(kLanguage, m_languageCombo);
  bindControl(kSchema, m_schemaCombo);
}

bool CLibraryInfoDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  const SdaiAggr schemas = GetSchemaeList();
  const SdaiInteger count = sdaiGetMemberCount(schemas);
  for (SdaiInteger i = 0; i < count; ++i) {
    SdaiInteger schema = 0;
    sdaiGetAggrByIndex(schemas, i, sdaiINSTANCE, &schema);
    SdaiString name = nullptr;
    sdaiGetAttrBN(schema, "name", sdaiSTRING, &name);
    // By position: the combo keeps the runtime's order although it is sorted.
    const int entry = m_schemaCombo.InsertString(i, name != nullptr ? name : "");
    // The schema instance travels as item data; OnDestroy reads it back from the selected entry,
    // so the name is for display only.
    m_schemaCombo.SetItemData(entry, schema);
  }
  m_schemaCombo.SetCurSel(3);  // the fourth schema; nothing with fewer
  setSupplierReadOnly(true);
  return true;
}

void CLibraryInfoDlg::DoDataExchange(fw::DataExchange& dx) {
  dx.Text(kLibraryName, m_strLibraryName);
  forEachSupplierField([&](const SupplierField& field, int) { dx.Text(field.control, this->*field.member); });
}

// OK and Cancel alike record the schema selection.
void CLibraryInfoDlg::OnDestroy() {
  // Without a selection GetCurSel gives -1 and the item data asked for it is -1 too, which is the
  // value m_schema promises for none.
  m_schema = static_cast<SdaiInteger>(m_schemaCombo.GetItemData(m_schemaCombo.GetCurSel()));
}

// The switch's own check is not consulted: the Name field says which way to go.
void CLibraryInfoDlg::OnEditSupplierData() {
  // After opening all fifteen edits are read-only, so the first press finds Name read-only and
  // unlocks them all, the second locks them again. Entry 1 is Name only as long as it stays second
  // in kOrganizationFields.
  setSupplierReadOnly(!m_supplierEdits[1].IsReadOnly());
}

void CLibraryInfoDlg::setSupplierReadOnly(bool readOnly) {
  for (fw::EditControl& edit : m_supplierEdits) edit.SetReadOnly(readOnly);
}

SdaiInstance CLibraryInfoDlg::WriteSupplier(SdaiInstance library) {
  const SdaiModel model = sdaiGetInstanceModel(library);
  SdaiInteger existing = 0;
  sdaiGetAttrBN(library, "responsible_supplier", sdaiINSTANCE, &existing);
  // A supplier already there is returned as it is, and the texts are not written to it.
  if (existing != 0) return existing;

  const SdaiInstance supplier = sdaiCreateInstanceBN(model, "supplier_BSU");
  sdaiPutAttrBN(supplier, "code", sdaiSTRING, m_strSupplierName.c_str());
  sdaiPutAttrBN(library, "responsible_supplier", sdaiINSTANCE, supplier);

  const SdaiInstance element = sdaiCreateInstanceBN(model, "supplier_element");
  // This link is what makes the element show up in the supplier's definition, the inverse
  // attribute by which ReadSupplier finds it.
  sdaiPutAttrBN(element, "identified_by", sdaiINSTANCE, supplier);

  const SdaiInstance organization = sdaiCreateInstanceBN(model, "organization");
  sdaiPutAttrBN(element, "org", sdaiINSTANCE, organization);
  // id is left unset when empty, whereas name and description are stored even as empty strings.
  putStringIfSet(organization, "id", m_strSupplierId);
  sdaiPutAttrBN(organization, "name", sdaiSTRING, m_strSupplierName.c_str());
  sdaiPutAttrBN(organization, "description", sdaiSTRING, m_strDescription.c_str());

  const SdaiInstance address = sdaiCreateInstanceBN(model, "address");
  sdaiPutAttrBN(element, "addr", sdaiINSTANCE, address);
  for (const SupplierField& field : kAddressFields) putStringIfSet(address, field.attribute, this->*field.member);
  return supplier;
}

bool CLibraryInfoDlg::ReadSupplier(SdaiInstance library) {
  SdaiInteger supplier = 0;
  sdaiGetAttrBN(library, "responsible_supplier", sdaiINSTANCE, &supplier);
  if (supplier == 0) return false;
  SdaiInteger definition = 0;
  sdaiGetAttrBN(supplier, "definition", sdaiAGGR, &definition);
  // true reports that a supplier exists, not that texts were filled: without a definition they all
  // stay as they were.
  if (definition == 0) return true;
  SdaiInteger element = 0;
  sdaiGetAggrByIndex(definition, 0, sdaiINSTANCE, &element);

  SdaiInteger organization = 0;
  sdaiGetAttrBN(element, "org", sdaiINSTANCE, &organization);
  // Only set attributes overwrite their texts, so reading into a dialog used before keeps old
  // values where the record has none.
  for (const SupplierField& field : kOrganizationFields) readStringIfSet(organization, field.attribute, this->*field.member);
  SdaiInteger address = 0;
  sdaiGetAttrBN(element, "addr", sdaiINSTANCE, &address);
  for (const SupplierField& field : kAddressFields) readStringIfSet(address, field.attribute, this->*field.member);
  return true;
}

const fw::CommandTable& CLibraryInfoDlg::commandTable() const {
  static const fw::CommandTable table(&fw::Dialog::commandTable(),
                                      {
                                          fw::onCommand(kEditSupplier, &CLibraryInfoDlg::OnEditSupplierData),
                                      });
  return table;
}

// ---- dialog resource 130 ----------------------------------------------------------

fw::DialogTemplate libraryInfoTemplate() {
  using namespace fw;
  constexpr unsigned kEdit = ws::TabStop | es::AutoHScroll;
  DialogTemplate dialog;
  dialog.caption = "Information";
  dialog.cx = 386;
  dialog.cy = 296;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  auto label = [](const char* text, int x, int y, int cx) {
    return ControlTemplate{ControlKind::Static, IdStatic, text, x, y, cx, 8, ss::Left, 0, {}};
  };
  auto edit = [&](unsigned id, int x, int y, int cx) {
    return ControlTemplate{ControlKind::Edit, id, "", x, y, cx, 13, kEdit, 0, {}};
  };
  std::vector<ControlTemplate>& c = dialog.controls;
  // Rows 22 units apart at the top: a drop-down combo stands taller than an edit.
  c.push_back(label("Enter library name:", 10, 10, 92));
  c.push_back(edit(kLibraryName, 106, 8, 204));
  c.push_back(label("Language:", 10, 35, 92));
  c.push_back({ControlKind::ComboBox, kLanguage, "", 106, 30, 80, 60,
               ws::TabStop | ws::VScroll | cbs::DropDown | cbs::Sort, 0, {"123", "3456"}});
  c.push_back(label("Enter conceptual schema:", 10, 57, 92));
  c.push_back({ControlKind::ComboBox, kSchema, "", 106, 52, 204, 80,
               ws::TabStop | ws::VScroll | cbs::DropDown | cbs::AutoHScroll, 0, {}});
  // PushLike makes the check box look like a button that stays down while checked; AutoCheckBox
  // flips it without help from OnEditSupplierData.
  c.push_back({ControlKind::CheckBox, kEditSupplier, "Edit Supplier data", 10, 74, 92, 14,
               ws::TabStop | bs::AutoCheckBox | bs::PushLike, 0, {}});
  c.push_back({ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 326, 8, 50, 14,
               bs::DefPushButton | ws::TabStop, 0, {}});
  c.push_back({ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 326, 27, 50, 14,
               ws::TabStop, 0, {}});

  c.push_back({ControlKind::GroupBox, IdStatic, "Supplier data", 7, 94, 372, 196, bs::GroupBox, 0, {}});
  c.push_back(label("ID:", 16, 110, 60));
  // The ids of the three organisation edits repeat those in kOrganizationFields and must stay
  // equal to them, since binding and exchange find the controls by id.
  c.push_back(edit(1024, 80, 108, 120));
  c.push_back(label("Name:", 16, 128, 60));
  c.push_back(edit(1025, 80, 126, 290));
  c.push_back(label("Description:", 16, 146, 60));
  // WantReturn makes Enter start a new line in the description instead of pressing OK.
  c.push_back({ControlKind::Edit, 1004, "", 80, 144, 290, 28,
               ws::TabStop | ws::VScroll | es::MultiLine | es::AutoVScroll | es::WantReturn, 0, {}});

  c.push_back({ControlKind::GroupBox, IdStatic, "Optional data", 13, 178, 360, 108, bs::GroupBox, 0, {}});
  // Lays the address fields out in two columns of six rows, 15 units apart. Town, i = 4, goes left
  // at 192 + 4 * 15 = 252; Country, i = 7, goes right at 192 + 1 * 15 = 207. The 12 has to follow
  // the length of kAddressFields.
  for (int i = 0; i < 12; ++i) {
    const SupplierField& field = kAddressFields[i];
    const bool left = i < 6;
    const int row = 192 + (i % 6) * 15;
    c.push_back(label(field.label, left ? 20 : 190, row + 2, left ? 66 : 74));
    c.push_back(edit(field.control, left ? 88 : 266, row, left ? 92 : 100));
  }
  return dialog;
}
