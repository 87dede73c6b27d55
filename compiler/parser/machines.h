// machines.h - the declaration machines that the top-level machine hands
// control to, and the parser's character entry.
#pragma once

// Consumes g_currentChar (the source reader's current character).
void feedCharacter();
// After the last character, before the names are resolved: reads a USE FROM
// or REFERENCE FROM that the source leaves open (its last word too).
void finishTopLevel();
// After the last character: reports a SCHEMA header or a declaration that the
// source left unfinished, and, when `readToTheEnd` (no remark left open, no
// limit met), a schema without END_SCHEMA.
void reportEndOfSource(bool readToTheEnd);

// Top-level state 7: one character of a TYPE declaration (g_declState).
void typeMachine();
// Top-level state 8: one character of an ENTITY declaration with its clauses.
void entityMachine();
