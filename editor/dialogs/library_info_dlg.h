// library_info_dlg.h - CLibraryInfoDlg, "Information" (dialog 130): the
// library's name, its conceptual schema and the supplier's organisation and
// address. New shows it to collect a library; Load shows it as a summary.
// The dialog also moves supplier data between its texts and a library model
// (WriteSupplier for New, ReadSupplier for Load).
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/resources.h"

class CLibraryInfoDlg : public fw::Dialog {
public:
  explicit CLibraryInfoDlg(fw::Window* parent = nullptr);

  std::string m_strLibraryName;  // edit 1000
  // The schema_definition chosen in combo 1028, recorded when the dialog
  // closes (OK or Cancel); -1 when none is selected.
  SdaiInteger m_schema = -1;

  std::string m_strSupplierId;        // 1024 organization.id
  std::string m_strSupplierName;      // 1025 supplier_BSU.code, organization.name
  std::string m_strDescription;       // 1004 organization.description
  std::string m_strInternalLocation;  // 1005 address.internal_location
  std::string m_strStreetNumber;      // 1006
  std::string m_strStreet;            // 1007
  std::string m_strPostalBox;         // 1008
  std::string m_strTown;              // 1009
  std::string m_strRegion;            // 1010
  std::string m_strPostalCode;        // 1011
  std::string m_strCountry;           // 1012
  std::string m_strFacsimile;         // 1013
  std::string m_strTelephone;         // 1014
  std::string m_strEmail;             // 1015
  std::string m_strTelex;             // 1016

  // Gives library its responsible_supplier from the supplier texts, unless it
  // has one; returns the library's supplier_BSU.
  SdaiInstance WriteSupplier(SdaiInstance library);
  // Fills the supplier texts from the library's supplier; false when the
  // library has none.
  bool ReadSupplier(SdaiInstance library);

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  void OnDestroy() override;
  void OnEditSupplierData();

  const fw::CommandTable& commandTable() const override;

private:
  static constexpr int kSupplierFields = 15;
  void setSupplierReadOnly(bool readOnly);

  fw::EditControl m_supplierEdits[kSupplierFields];
  fw::ComboBox m_languageCombo;
  fw::ComboBox m_schemaCombo;
};

// Dialog resource 130.
fw::DialogTemplate libraryInfoTemplate();
