// library_outline.cpp - writing a library as an outline.
//
// The classes follow the class tree's rules (ClassTreeWalk): at the top, the
// component classes without superclass whose class_BSU is in
// contained_classes, in that order, then the rings of superclasses no top
// reaches; below each, the classes of its class_BSU's subclasses, in their
// order, whatever their entity type. A class reached again is listed there
// with "(shown above)" and nothing below it.
#include "editor/library/library_outline.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "editor/library/attribute_reads.h"
#include "editor/library/class_tree.h"
#include "editor/library/functional_records.h"
#include "editor/library/property_records.h"

namespace {

// The type of an instance is itself readable as an instance, so its name comes through textAttr
// like any other attribute.
std::string entityName(SdaiInstance instance) {
  return textAttr(sdaiGetInstanceType(instance), "name");
}

class OutlineWriter {
public:
  OutlineWriter(SdaiInstance library, std::ostream& out)
      : m_out(out), m_library(library), m_classBsus(instancesOf(walkedAggregateAttr(library, "contained_classes"))) {
    // The functional models of each class, in the order of contained_classes.
    for (const SdaiInstance modelBsu : m_classBsus) {
      const std::vector<SdaiInstance> models = instancesOf(walkedAggregateAttr(modelBsu, "definition"));
      if (!models.empty() && sdaiIsKindOfBN(models.front(), "fm_class_view_of"))
        m_modelsOf[instanceAttr(models.front(), "view_of")].push_back({modelBsu, models.front()});
    }
  }

  // Returns the class the walk cut, 0 when none.
  SdaiInstance write() {
    line(0, "library " + textAttr(instanceAttr(m_library, "names"), "preferred_name"));
    writeSupplier();
    ClassTreeWalk walk(walkedAggregateAttr(m_library, "contained_classes"));
    walk.forEachTop([&](SdaiInstance top) {
      walk.walkBranch(
          top, [&](SdaiInstance classBsu, int depth, bool expanded) { writeClass(classBsu, depth + 1, expanded); },
          [](int, std::size_t) {});
    });
    const SdaiInstance cycleCut = walk.cycleCut();
    for (const SdaiInstance bsu : m_classBsus) {
      for (const SdaiInstance view : instancesOf(walkedAggregateAttr(bsu, "definition"))) {
        if (sdaiIsKindOfBN(view, "functional_view_class")) line(1, "functional view " + named(bsu));
      }
    }
    return cycleCut;
  }

private:
  void line(int depth, const std::string& text) {
    static const std::string kBlanks(256, ' ');
    for (std::size_t blanks = 2 * static_cast<std::size_t>(depth); blanks > 0;) {
      const std::size_t step = std::min(blanks, kBlanks.size());
      m_out.write(kBlanks.data(), static_cast<std::streamsize>(step));
      blanks -= step;
    }
    m_out << text << '\n';
  }

  static std::string named(SdaiInstance bsu) {
    return textAttr(bsu, "code") + " (version " + textAttr(bsu, "version") + ")";
  }

  void writeSupplier() {
    const SdaiInstance supplier = instanceAttr(m_library, "responsible_supplier");
    if (supplier == 0) {
      line(1, "supplier (none)");
      return;
    }
    SdaiInteger element = 0;
    if (const SdaiAggr definition = walkedAggregateAttr(supplier, "definition"))
      sdaiGetAggrByIndex(definition, 0, sdaiINSTANCE, &element);
    const SdaiInstance organization = instanceAttr(element, "org");
    line(1, "supplier " + (organization ? textAttr(organization, "name") : textAttr(supplier, "code")));
    // Only what is set and says something.
    const auto detail = [&](SdaiInstance instance, const char* attribute) {
      const std::string value = textAttr(instance, attribute);
      if (!value.empty()) line(2, std::string(attribute) + " " + value);
    };
    for (const char* attribute : {"id", "description"}) detail(organization, attribute);
    const SdaiInstance address = instanceAttr(element, "addr");
    for (const char* attribute :
         {"internal_location", "street_number", "street", "postal_box", "town", "region",
          "postal_code", "country", "facsimile_number", "telephone_number",
          "electronic_mail_address", "telex_number"}) {
      detail(address, attribute);
    }
  }

  void writeClass(SdaiInstance bsu, int depth, bool expanded) {
    const std::vector<SdaiInstance> classes = instancesOf(walkedAggregateAttr(bsu, "definition"));
    const SdaiInstance theClass = classes.empty() ? 0 : classes.front();
    line(depth, "class " + textAttr(bsu, "code") + " (version " + textAttr(bsu, "version") + ", " +
                    (theClass ? entityName(theClass) : "no class") + ")" + (expanded ? "" : " (shown above)"));
    if (!expanded) return;
    for (const std::string& synonym : textsOf(walkedAggregateAttr(instanceAttr(theClass, "names"),
                                                            "synonymous_names"))) {
      line(depth + 1, "synonym " + synonym);
    }
    for (const ClassProperty& property : classProperties(bsu))
      line(depth + 1, "property " + property.code + " (version " + property.version + ")");
    writeFunctionalModels(bsu, depth + 1);
  }

  // The functional models made of this class, in the order of
  // contained_classes, each with its extensions and their external files.
  void writeFunctionalModels(SdaiInstance classBsu, int depth) {
    const auto found = m_modelsOf.find(classBsu);
    if (found == m_modelsOf.end()) return;
    for (const auto& [modelBsu, model] : found->second) {
      const SdaiInstance view = instanceAttr(model, "created_view");
      line(depth, "functional model " + named(modelBsu) + " for view " + textAttr(view, "code"));
      for (const SdaiInstance extension : instancesOf(walkedAggregateAttr(modelBsu, "referenced_by"))) {
        line(depth + 1, "extension " + named(instanceAttr(extension, "identified_by")));
        for (const SdaiInstance reference :
             instancesOf(walkedAggregateAttr(extension, "referenced_external_items"))) {
          line(depth + 2, "external file " + textAttr(GetExternalFileUnit(reference), "file"));
        }
      }
    }
  }

  std::ostream& m_out;
  SdaiInstance m_library;
  std::vector<SdaiInstance> m_classBsus;
  struct FunctionalModel {
    SdaiInstance bsu;
    SdaiInstance model;  // the fm_class_view_of it identifies
  };
  std::unordered_map<SdaiInstance, std::vector<FunctionalModel>> m_modelsOf;  // by the view_of class_BSU
};

}  // namespace

SdaiInstance writeLibraryOutline(SdaiInstance library, std::ostream& out) { return OutlineWriter(library, out).write(); }

LibraryOutline outlineLibrary(SdaiInstance library) {
  std::ostringstream text;
  LibraryOutline outline;
  outline.cycleCut = writeLibraryOutline(library, text);
  outline.text = std::move(text).str();
  return outline;
}
