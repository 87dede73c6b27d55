// library_generator.cpp - the generated library: the library record with
// its names, then per class its class_BSU, component_class and item_names.
#include "bench/library_generator.h"

#include <cstdio>
#include <stdexcept>
#include <string>

GeneratedLibrary writeGeneratedLibrary(const std::string& path, int classes, int fanout) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) throw std::runtime_error(path + ": cannot be written");
  GeneratedLibrary made;
  made.classes = classes;
  made.topClasses = classes < fanout ? classes : fanout;
  std::fputs("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated parts library'),'2;1');\n"
             "FILE_NAME('generated.stp','2026-01-01T00:00:00',(''),(''),'','','');\n"
             "FILE_SCHEMA(('ISO13584_LIBRARY_SCHEMA'));\nENDSEC;\nDATA;\n",
             out);
  // Class i has records #(10+3i) class_BSU, #(11+3i) component_class and
  // #(12+3i) item_names; its superclass is class (i - fanout) / fanout.
  auto bsu = [](int i) { return 10 + 3 * i; };
  std::fputs("#1=LIBRARY_IN_STANDARD_FORMAT((", out);
  for (int i = 0; i < classes; ++i) std::fprintf(out, i == 0 ? "#%d" : ",#%d", bsu(i));
  std::fputs("),#2,$);\n#2=ITEM_NAMES('Generated library',$,$);\n", out);
  made.instances = 2;
  int levelEnd = fanout;  // first class of the next level
  made.levels = classes > 0 ? 1 : 0;
  for (int i = 0; i < classes; ++i) {
    if (i == levelEnd) {
      ++made.levels;
      levelEnd = levelEnd * fanout + fanout;
    }
    std::fprintf(out, "#%d=CLASS_BSU('C%06d','1',$);\n", bsu(i), i);
    if (i < fanout) {
      std::fprintf(out, "#%d=COMPONENT_CLASS(#%d,#%d,$,$);\n", bsu(i) + 1, bsu(i), bsu(i) + 2);
    } else {
      std::fprintf(out, "#%d=COMPONENT_CLASS(#%d,#%d,#%d,$);\n", bsu(i) + 1, bsu(i), bsu(i) + 2,
                   bsu((i - fanout) / fanout));
    }
    std::fprintf(out, "#%d=ITEM_NAMES('Class %d',('Class %d','Part %d','Item %d'),$);\n", bsu(i) + 2, i,
                 i, i, i);
    made.instances += 3;
  }
  std::fputs("ENDSEC;\nEND-ISO-10303-21;\n", out);
  if (std::fclose(out) != 0) throw std::runtime_error(path + ": cannot be written");
  return made;
}
