// step_toolkit.h - the exchange-file toolkit: session start-up, and reading and
// writing ISO 10303-21 exchange files through the SDAI runtime.
#pragma once

#include "sdai.h"
#include "text_file.h"

// The directory whose *.rpd configuration files the next STEPStart reads;
// "" for none.
void STEPSetWorkPath(const char* path);
// What the exchange files that STEPGenXF writes from now on say of themselves:
// FILE_NAME's originating system ("" for the toolkit's own name) and
// FILE_DESCRIPTION's description ("" for none).
void STEPSetHeaderInfo(const char* originatingSystem, const char* description);
// Starts the session; returns its handle, 0 when no session could be started.
SdaiSession STEPStart();

// Reads the schemas of an EXPRESS file into the running session, resolved
// against those it knows; they are known from then on. False on any
// problem (STEPLastError() says where), the schemas before it staying known.
[[nodiscard]] bool STEPLoadSchemaFile(const char* path);

// Writes every model of the schema instance as an exchange file at `path`,
// replacing any file there only once the new one is complete. Instances are
// written in the order they were created, across the models too. False on
// any failure; STEPLastError() then says why.
[[nodiscard]] bool STEPGenXF(const char* path, SdaiSchemaInstance schemaInstance);

// The files the session has read, one path a line in the order they were
// read: the work path's configuration files, the EXPRESS files they name and
// every exchange file ReadXF read (one that held no model too); "" before
// STEPStart. A program compares
// an output with them (device and inode) so as never to write over an input.
const char* STEPSessionFiles();

// The schema name of a model (one that ReadXF created, or any other), as the
// runtime knows it; "" for a handle that is not a model.
const char* STEPGetModelSchemaName(SdaiModel model);

// The last problem the toolkit met (configuration, read or write), as lines
// "FILE:LINE:COLUMN: error: text" (a place in a file read) or "FILE: error:
// text" (a file written: the text names the instance and attribute where
// there is one); "" when the last operation succeeded.
const char* STEPLastError();
// What the last ReadXF (or STEPStart, of the schema files it read) read but
// doubts, as lines "FILE:LINE:COLUMN: warning: text": a string whose bytes
// are not UTF-8 is read as ISO 8859-1 there, a byte-order mark is skipped,
// a producer's fault that loses nothing is read ('*' for an explicit
// attribute as unset, a set's repeated member once, an unknown string
// directive as written), perhaps closed by a "FILE: note: text" line; ""
// when there was nothing. Warnings never stop a read.
const char* STEPLastWarnings();

// An exchange-file image: reads one file into a new model of a repository.
class XFImage {
public:
  // Takes ownership of `file`, which must be open for reading and allocated
  // with new; the image deletes it. `parent` and `flags` are reserved (null, 0).
  XFImage(SdaiTextFile* file, XFImage* parent, int flags);
  ~XFImage();
  XFImage(const XFImage&) = delete;
  XFImage& operator=(const XFImage&) = delete;

  void SetRepository(SdaiRepository repository);
  // Creates one new model from the file's data and returns it; 0 on any error,
  // leaving no model and no instance behind (STEPLastError() says why).
  [[nodiscard]] SdaiModel ReadXF();

private:
  SdaiTextFile* m_file;
  SdaiRepository m_repository = 0;
};

// The toolkit's own file object over a file of the operating system, open
// for reading (read where it lies when it can be mapped), for an XFImage
// to take; null when it cannot or must not be read (STEPLastError() says
// why: a folder, a device, a missing file).
[[nodiscard]] SdaiTextFile* STEPOpenFile(const char* path);

[[nodiscard]] XFImage* CreateXFI(SdaiTextFile* file, XFImage* parent, int flags);
void DeleteXFI(XFImage* image);
