// express_reader.cpp - recursive-descent reader of EXPRESS declarations.
// Builds unresolved Schema structures; names are linked by resolveSchemas.
#include "runtime/schema/express/express_reader.h"

#include <charconv>
#include <new>

#include "runtime/schema/express/express_lexer.h"
#include "support/text.h"

namespace rt {
namespace {

using express::Kw;
using express::Lexer;
using express::LexError;
using express::TokKind;
using express::Token;

// Internal: unwinds the descent to readExpress, which turns it into a value.
struct ReadFailure {
  support::Diagnostic diag;
};

// Recursive descent with one token of lookahead. A method that reads a declaration starts with
// m_tok on the declaration's first token and returns with it on the first token after the closing
// ';'. Errors leave by throwing ReadFailure, so no method returns a status and callers need no
// checks between steps.
class Reader {
public:
  // Loads the first token, so construction itself can throw ReadFailure and has to happen inside
  // readExpress's try block. `text` and `fileName` are kept as views and must outlive the reader.
  Reader(std::string_view text, std::string_view fileName, const ReadLimits& limits)
      : m_lex(text), m_file(fileName), m_limits(limits) {
    advance();
  }

  // file = schema_decl { schema_decl } .
  void readFile(std::vector<std::unique_ptr<Schema>>& out) {
    // The body runs before the end test, so a text without any token fails with "expected SCHEMA
    // near end of file" instead of giving an empty list.
    do {
      if (!m_tok.is(Kw::Schema)) fail("expected SCHEMA");
      out.push_back(readSchema());
    } while (m_tok.kind != TokKind::End);
  }

private:
  // ---- token helpers -------------------------------------------------------
  void advance() {
    LexError err;
    // Lexical errors take the same way out as syntax errors, but with the position the lexer
    // reports, as m_tok may not hold a usable token then.
    if (!m_lex.next(m_tok, err)) throw ReadFailure{{std::string(m_file), err.pos.line, err.pos.column, err.message}};
  }

  [[noreturn]] void failAt(SourcePos pos, const std::string& message) {
    throw ReadFailure{{std::string(m_file), pos.line, pos.column, message}};
  }

  std::string near() const {
    if (m_tok.kind == TokKind::End) return " near end of file";
    std::string_view t = m_tok.text;
    // Cuts the token to 40 bytes, since a string literal can be of any length and the message
    // should stay on one readable line.
    if (t.size() > 40) t = t.substr(0, 40);
    return " near " + support::quoted(std::string(t));
  }

  // "expected X near 'tok'" at the current token.
  [[noreturn]] void fail(const std::string& expected) { failAt(m_tok.pos, expected + near()); }

  // "expected END_X to close X at line N near 'tok'"
  [[noreturn]] void failUnclosed(Kw endKw, Kw openKw, SourcePos open) {
    fail("expected " + std::string(express::keywordName(endKw)) + " to close " +
         std::string(express::keywordName(openKw)) + " at line " + std::to_string(open.line));
  }

  // Matches only punctuation of exactly one character, so accept(':') does not take a ":=" token.
  // readUnique and readWhereRules rely on this when they look for the ':' after a label.
  bool accept(char c) {
    if (!m_tok.is(c)) return false;
    advance();
    return true;
  }
  bool accept(Kw k) {
    if (!m_tok.is(k)) return false;
    advance();
    return true;
  }
  void expect(char c) {
    if (!accept(c)) fail(std::string("expected '") + c + "'");
  }
  void expect(Kw k) {
    if (!accept(k)) fail("expected " + std::string(express::keywordName(k)));
  }
  // Returns the name as it was spelled; callers that compare names lower-case it themselves. A
  // reserved word gets its own message: "ENTITY list;" gives "expected an entity name (list is a
  // reserved word) near 'list'".
  std::string expectName(const char* what) {
    if (!m_tok.isName()) {
      if (m_tok.kind == TokKind::Ident)
        fail(std::string("expected ") + what + " (" + std::string(m_tok.text) + " is a reserved word)");
      fail(std::string("expected ") + what);
    }
    std::string name(m_tok.text);
    advance();
    return name;
  }

  // Counts one more level and fails when the count passes maxDepth, so exactly maxDepth levels are
  // accepted. For readTypeRef this bounds the recursion and with it the stack use. The caller must
  // decrease `depth` again when the level closes.
  void enter(int& depth) {
    if (++depth > m_limits.maxDepth)
      failAt(m_tok.pos, "nesting too deep (more than " + std::to_string(m_limits.maxDepth) + " levels)");
  }

  // Skips tokens up to (not including) a ';' outside parentheses, or one of
  // the delimiters `stopA`/`stopB` outside parentheses. Brackets nest.
  void skipExpression(char stopA = ';', char stopB = ';') {
    // One counter serves all three bracket kinds: the skip looks for the end of the expression and
    // does not check that '(' is closed by ')' rather than ']'.
    int depth = 0;
    for (;;) {
      if (m_tok.kind == TokKind::End) fail("expected ';'");
      if (m_tok.kind == TokKind::Punct && m_tok.text.size() == 1) {
        char c = m_tok.text[0];
        // Tested before the bracket cases, so that a closing bracket given as a stop ends the skip
        // at depth 0 instead of failing below. The stop token is left for the caller to consume.
        if (depth == 0 && (c == stopA || c == stopB || c == ';')) return;
        if (c == '(' || c == '[' || c == '{') {
          enter(depth);
        } else if (c == ')' || c == ']' || c == '}') {
          if (depth == 0) fail("expected ';'");
          --depth;
        }
      } else if (m_tok.kind == TokKind::Ident) {
        // Catches a forgotten ';' close to where it is missing. Without this, the skip would run
        // into the following declarations and report the error far away, or swallow them when a
        // bracket is still open.
        switch (m_tok.kw) {  // a declaration keyword cannot be inside an expression
          case Kw::EndEntity: case Kw::EndType: case Kw::EndSchema: case Kw::Entity:
          case Kw::Type: case Kw::EndConstant: case Kw::Derive: case Kw::Inverse:
          case Kw::Unique: case Kw::Where:
            fail("expected ';'");
          default:
            break;
        }
      }
      advance();
    }
  }

  // Skips a whole block up to its END_ keyword and the ';' after it; blocks
  // of the same kind nest (functions inside functions).
  void skipBlock(Kw open, Kw close) {
    // Kept for the error message, because m_tok is at the end of the file by the time an unclosed
    // block is noticed.
    SourcePos start = m_tok.pos;
    // Steps over the opening keyword, which the initial depth of 1 already stands for; left in
    // place, the loop would count it a second time and want one END_ keyword too many.
    advance();
    int depth = 1;
    while (depth > 0) {
      if (m_tok.kind == TokKind::End) failAt(m_tok.pos, "expected " + std::string(express::keywordName(close)) +
                                                        " to close " + std::string(express::keywordName(open)) +
                                                        " at line " + std::to_string(start.line) + near());
      // Only the block's own keyword pair is counted. A PROCEDURE inside a FUNCTION passes as
      // ordinary tokens, while a FUNCTION inside a FUNCTION raises the depth to 2 and needs two
      // END_FUNCTION.
      if (m_tok.is(open)) ++depth;
      else if (m_tok.is(close)) --depth;
      advance();
    }
    expect(';');
  }

  // ---- schema --------------------------------------------------------------
  // schema_decl = SCHEMA name [ version ] ';' body END_SCHEMA ';' .
  std::unique_ptr<Schema> readSchema() {
    auto schema = std::make_unique<Schema>();
    SourcePos open = m_tok.pos;
    expect(Kw::Schema);
    schema->pos = m_tok.pos;
    schema->name = expectName("a schema name");
    schema->lowerName = support::lowerCase(schema->name);
    schema->fileName = std::string(m_file);
    // The optional version string is skipped and not stored.
    if (m_tok.kind == TokKind::String) advance();
    expect(';');
    // From here on the declaration methods add to this schema through m_schema. The pointer stays
    // good when the unique_ptr is returned and moved, since the Schema object itself does not
    // move.
    m_schema = schema.get();
    for (;;) {
      switch (m_tok.kind == TokKind::Ident ? m_tok.kw : Kw::None) {
        case Kw::Use: readInterface(false); break;
        case Kw::Reference: readInterface(true); break;
        case Kw::Constant: readConstants(); break;
        case Kw::Type: readType(); break;
        case Kw::Entity: readEntity(); break;
        case Kw::Function: skipBlock(Kw::Function, Kw::EndFunction); break;
        case Kw::Procedure: skipBlock(Kw::Procedure, Kw::EndProcedure); break;
        case Kw::Rule: skipBlock(Kw::Rule, Kw::EndRule); break;
        case Kw::SubtypeConstraint: skipBlock(Kw::SubtypeConstraint, Kw::EndSubtypeConstraint); break;
        case Kw::EndSchema:
          advance();
          expect(';');
          m_schema = nullptr;
          return schema;
        default:
          // Told apart from other unexpected tokens so that the message can name the line of the
          // SCHEMA left open.
          if (m_tok.kind == TokKind::End) failUnclosed(Kw::EndSchema, Kw::Schema, open);
          fail("expected a declaration or END_SCHEMA");
      }
    }
  }

  // interface = (USE | REFERENCE) FROM schema [ '(' item { ',' item } ')' ] ';' .
  // item = name [ AS alias ] .
  void readInterface(bool isReference) {
    advance();
    expect(Kw::From);
    Schema::Interfaced in;
    in.isReference = isReference;
    in.pos = m_tok.pos;
    in.schemaName = expectName("a schema name");
    // Without a list `names` stays empty, which in EXPRESS means that the whole schema is
    // interfaced.
    if (accept('(')) {
      do {
        std::string there = support::lowerCase(expectName("a declaration name"));
        // Each item is a pair of lower-case names, first the one in the other schema, then the one
        // used here. "(Point AS P)" gives ("point", "p") and "(Point)" gives ("point", "point").
        std::string here = there;
        if (accept(Kw::As)) here = support::lowerCase(expectName("an alias"));
        in.names.emplace_back(std::move(there), std::move(here));
      } while (accept(','));
      expect(')');
    }
    expect(';');
    m_schema->interfaced.push_back(std::move(in));
  }

  // constant_decl = CONSTANT { name ':' type_ref ':=' expr ';' } END_CONSTANT ';' .
  void readConstants() {
    SourcePos open = m_tok.pos;
    advance();
    // Ends at the first token that is not a plain name. If that is not END_CONSTANT, the block is
    // reported as unclosed with the line of its CONSTANT.
    while (m_tok.isName()) {
      ConstantDef c;
      c.pos = m_tok.pos;
      c.name = expectName("a constant name");
      expect(':');
      int depth = 0;
      c.type = readTypeRef(depth);
      if (!m_tok.is(":=")) fail("expected ':='");
      advance();
      // The value is skipped; only the constant's name, position and type are kept.
      skipExpression();
      expect(';');
      m_schema->constants.push_back(std::move(c));
    }
    if (!accept(Kw::EndConstant)) failUnclosed(Kw::EndConstant, Kw::Constant, open);
    expect(';');
  }

  // Allocates a node owned by the schema's typeExprs. The raw pointer stays valid as that vector
  // grows because each node has its own allocation. Call it before advancing past the type's first
  // token, as the position is taken from m_tok.
  TypeExpr* newType(TypeKind kind) {
    m_schema->typeExprs.push_back(std::make_unique<TypeExpr>());
    TypeExpr* t = m_schema->typeExprs.back().get();
    t->kind = kind;
    t->pos = m_tok.pos;
    return t;
  }

  // Entities and types share one name space, so both indexes are searched. The keys are lower
  // case: "Point" and "POINT" clash, and the message quotes the name as written at the second
  // place.
  void checkNew(const std::string& lower, SourcePos pos, const std::string& name) {
    auto clash = [&](SourcePos at) {
      failAt(pos, support::quoted(name) + " is already declared at line " + std::to_string(at.line));
    };
    if (auto it = m_schema->entityIndex.find(lower); it != m_schema->entityIndex.end()) clash(it->second->pos);
    if (auto it = m_schema->typeIndex.find(lower); it != m_schema->typeIndex.end()) clash(it->second->pos);
  }

  // ---- TYPE ----------------------------------------------------------------
  // type_decl = TYPE name '=' underlying ';' [ WHERE rules ] END_TYPE ';' .
  void readType() {
    SourcePos open = m_tok.pos;
    advance();
    auto type = std::make_unique<DefinedType>();
    type->pos = m_tok.pos;
    type->name = expectName("a type name");
    type->lowerName = support::lowerCase(type->name);
    type->schema = m_schema;
    // Checked as soon as the name is read, so a duplicate is reported at its name before an error
    // in its body can be.
    checkNew(type->lowerName, type->pos, type->name);
    expect('=');
    type->underlying = readUnderlying();
    expect(';');
    if (accept(Kw::Where)) readWhereRules(type->whereLabels, Kw::EndType);
    if (!accept(Kw::EndType)) failUnclosed(Kw::EndType, Kw::Type, open);
    expect(';');
    // The index entry is made before the move in the next line, after which `type` would be null.
    // A type enters the index only once its declaration has been read to the end.
    m_schema->typeIndex.emplace(type->lowerName, type.get());
    m_schema->types.push_back(std::move(type));
  }

  // underlying = [ EXTENSIBLE [ GENERIC_ENTITY ] ] ( enumeration | select ) | type_ref .
  TypeExpr* readUnderlying() {
    bool extensible = false, genericEntity = false;
    if (accept(Kw::Extensible)) {
      extensible = true;
      genericEntity = accept(Kw::GenericEntity);
      // EXTENSIBLE is allowed before these two kinds only, so "EXTENSIBLE INTEGER" fails here
      // rather than being read as a plain type.
      if (!m_tok.is(Kw::Enumeration) && !m_tok.is(Kw::Select)) fail("expected ENUMERATION or SELECT");
    }
    if (m_tok.is(Kw::Enumeration)) {
      // ENUMERATION [ OF '(' ids ')' | BASED_ON name [ WITH '(' ids ')' ] ]
      TypeExpr* t = newType(TypeKind::Enumeration);
      advance();
      t->extensible = extensible;
      if (accept(Kw::Of)) {
        readNameList(t->ownItems, "an enumeration item");
      } else if (accept(Kw::BasedOn)) {
        t->basedOnName = expectName("a type name");
        if (accept(Kw::With)) readNameList(t->ownItems, "an enumeration item");
      } else if (!extensible) {
        fail("expected OF or BASED_ON");
      }
      // Starts the full list with the items written here. Those of a BASED_ON type are not known
      // yet, since the base is so far only a name.
      t->items = t->ownItems;
      return t;
    }
    if (m_tok.is(Kw::Select)) {
      // SELECT [ '(' names ')' | BASED_ON name [ WITH '(' names ')' ] ]
      TypeExpr* t = newType(TypeKind::Select);
      advance();
      t->extensible = extensible;
      t->genericEntity = genericEntity;
      if (m_tok.is('(')) {
        readNameList(t->ownSelections, "a type name");
      } else if (accept(Kw::BasedOn)) {
        t->basedOnName = expectName("a type name");
        if (accept(Kw::With)) readNameList(t->ownSelections, "a type name");
      } else if (!extensible) {
        fail("expected '(' or BASED_ON");
      }
      return t;
    }
    int depth = 0;
    return readTypeRef(depth);
  }

  // '(' name { ',' name } ')'
  void readNameList(std::vector<std::string>& out, const char* what) {
    expect('(');
    do out.push_back(expectName(what));
    while (accept(','));
    expect(')');
  }

  // A bound or width: an integer literal, '?', or an expression read as none.
  // Stops before `stopA` or `stopB` at depth 0.
  std::int64_t readBoundValue(char stopA, char stopB, std::int64_t none) {
    // The '?' gives -1 whatever `none` is. What follows it is left to the caller, which expects
    // its closing token next.
    if (m_tok.is('?')) {
      advance();
      return -1;
    }
    std::int64_t value = none;
    bool literal = false;
    if (m_tok.kind == TokKind::Integer) {
      auto res = std::from_chars(m_tok.text.data(), m_tok.text.data() + m_tok.text.size(), value);
      literal = res.ec == std::errc();
      if (!literal) fail("expected an integer that fits 64 bits");
      advance();
    }
    if (!m_tok.is(stopA) && !m_tok.is(stopB)) {
      // Drops a literal that turned out to be just the start of an expression: in "2*n" the 2 was
      // parsed, but it is not the bound.
      value = none;  // an expression of constants: no literal bound
      skipExpression(stopA, stopB);
    } else if (!literal) {
      // Nothing stood before the stop token, as in "[:5]".
      fail("expected a bound");
    }
    return value;
  }

  // bound = '[' expr ':' expr ']' .
  void readBounds(TypeExpr* t) {
    expect('[');
    t->lower = readBoundValue(':', ':', 0);
    // A lower bound of '?' comes back as -1 and is stored as 0.
    if (t->lower < 0) t->lower = 0;
    expect(':');
    // An upper bound of -1 stands both for '?' and for an expression that is not evaluated.
    // "[2:n+1]" gives lower 2 and upper -1, the same as "[2:?]".
    t->upper = readBoundValue(']', ']', -1);
    expect(']');
  }

  // type_ref = simple | aggregate | name .
  TypeExpr* readTypeRef(int& depth) {
    if (m_tok.kind != TokKind::Ident) fail("expected a type");
    switch (m_tok.kw) {
      case Kw::Integer: { TypeExpr* t = newType(TypeKind::Integer); advance(); return t; }
      case Kw::Number: { TypeExpr* t = newType(TypeKind::Number); advance(); return t; }
      case Kw::Boolean: { TypeExpr* t = newType(TypeKind::Boolean); advance(); return t; }
      case Kw::Logical: { TypeExpr* t = newType(TypeKind::Logical); advance(); return t; }
      case Kw::Real: {
        TypeExpr* t = newType(TypeKind::Real);
        advance();
        if (accept('(')) {
          // The precision becomes -1 when it is '?' or not a plain literal; the width of STRING
          // and BINARY below is treated alike.
          t->precision = static_cast<int>(readBoundValue(')', ')', -1));
          expect(')');
        }
        return t;
      }
      case Kw::String:
      case Kw::Binary: {
        TypeExpr* t = newType(m_tok.kw == Kw::String ? TypeKind::String : TypeKind::Binary);
        advance();
        if (accept('(')) {
          t->width = static_cast<int>(readBoundValue(')', ')', -1));
          expect(')');
          // FIXED is looked for only after a width in parentheses, so "STRING FIXED" fails at the
          // caller's next expected token.
          t->fixed = accept(Kw::Fixed);
        }
        return t;
      }
      case Kw::Generic:
      case Kw::GenericEntity: {
        TypeExpr* t = newType(TypeKind::Generic);
        advance();
        if (accept(':')) expectName("a type label");
        return t;
      }
      case Kw::Array:
      case Kw::List:
      case Kw::Set:
      case Kw::Bag:
      case Kw::Aggregate: {
        // ARRAY bound OF [OPTIONAL] [UNIQUE] type | LIST [bound] OF [UNIQUE] type
        // | SET [bound] OF type | BAG [bound] OF type | AGGREGATE [':' label] OF type
        enter(depth);
        Kw k = m_tok.kw;
        TypeExpr* t = newType(TypeKind::Aggregate);
        // AGGREGATE has no kind of its own here and is recorded as a bag.
        t->aggr = k == Kw::Array ? AggrKind::Array
                : k == Kw::List  ? AggrKind::List
                : k == Kw::Set   ? AggrKind::Set
                                 : AggrKind::Bag;
        advance();
        // Bounds are required for ARRAY, optional for LIST, SET and BAG, and not read for
        // AGGREGATE, which may have a label instead.
        if (k == Kw::Aggregate) {
          if (accept(':')) expectName("a type label");
        } else if (k == Kw::Array || m_tok.is('[')) {
          readBounds(t);
        }
        expect(Kw::Of);
        if (k == Kw::Array && accept(Kw::Optional)) t->optionalElements = true;
        if ((k == Kw::Array || k == Kw::List) && accept(Kw::Unique)) t->uniqueElements = true;
        // Recurses with the same counter, so "LIST OF SET OF REAL" reaches depth 2. The decrement
        // after it balances enter().
        t->element = readTypeRef(depth);
        --depth;
        return t;
      }
      case Kw::None: {
        // The name may be a type or an entity and may be declared further down or in another
        // schema, so it is stored as written without any lookup.
        TypeExpr* t = newType(TypeKind::Defined);
        t->name = std::string(m_tok.text);
        advance();
        return t;
      }
      default:
        fail("expected a type");
    }
  }

  // ---- ENTITY --------------------------------------------------------------
  // entity_decl = ENTITY name header ';' explicit* [ DERIVE ... ] [ INVERSE ... ]
  //               [ UNIQUE ... ] [ WHERE ... ] END_ENTITY ';' .
  void readEntity() {
    SourcePos open = m_tok.pos;
    advance();
    auto entity = std::make_unique<EntityDef>();
    // Kept because `entity` is moved into the schema at the end, while the attributes point back
    // to their owner.
    EntityDef* e = entity.get();
    e->pos = m_tok.pos;
    e->name = expectName("an entity name");
    e->lowerName = support::lowerCase(e->name);
    e->schema = m_schema;
    checkNew(e->lowerName, e->pos, e->name);
    readEntityHeader(e);
    expect(';');

    while (m_tok.isName() || m_tok.is(Kw::Self)) readExplicit(e);
    if (accept(Kw::Derive)) {
      // A section keyword must be followed by at least one entry; the loop alone would accept an
      // empty section.
      if (!m_tok.isName() && !m_tok.is(Kw::Self)) fail("expected an attribute name");
      while (m_tok.isName() || m_tok.is(Kw::Self)) readDerived(e);
    }
    if (accept(Kw::Inverse)) {
      if (!m_tok.isName() && !m_tok.is(Kw::Self)) fail("expected an attribute name");
      while (m_tok.isName() || m_tok.is(Kw::Self)) readInverse(e);
    }
    if (accept(Kw::Unique)) {
      if (!m_tok.isName() && !m_tok.is(Kw::Self)) fail("expected a rule label or an attribute name");
      while (m_tok.isName() || m_tok.is(Kw::Self)) readUnique(e);
    }
    if (accept(Kw::Where)) readWhereRules(e->whereLabels, Kw::EndEntity);
    if (!accept(Kw::EndEntity)) {
      // A section keyword at this point is out of order or repeated. With DERIVE after INVERSE,
      // the DERIVE test has already been passed, so END_ENTITY is wanted here, and the message
      // adds the required order.
      if (m_tok.is(Kw::Derive) || m_tok.is(Kw::Inverse) || m_tok.is(Kw::Unique))
        fail("expected END_ENTITY to close ENTITY at line " + std::to_string(open.line) +
             " (DERIVE, INVERSE, UNIQUE and WHERE come in that order)");
      failUnclosed(Kw::EndEntity, Kw::Entity, open);
    }
    expect(';');
    m_schema->entityIndex.emplace(e->lowerName, e);
    m_schema->entities.push_back(std::move(entity));
  }

  // header = { ABSTRACT [ SUPERTYPE [ OF '(' expr ')' ] ] | SUPERTYPE OF '(' expr ')'
  //          | SUBTYPE OF '(' names ')' } .
  void readEntityHeader(EntityDef* e) {
    // The clauses are taken in any order. The supertype expressions are skipped: what remains of
    // the header is the abstract flag and the names after SUBTYPE OF.
    for (;;) {
      if (accept(Kw::Abstract)) {
        e->isAbstract = true;
        if (accept(Kw::Supertype) && accept(Kw::Of)) skipParenthesized();
      } else if (accept(Kw::Supertype)) {
        expect(Kw::Of);
        skipParenthesized();
      } else if (accept(Kw::Subtype)) {
        expect(Kw::Of);
        expect('(');
        do {
          // Saved first, because expectName moves m_tok on to the next token.
          SourcePos pos = m_tok.pos;
          e->supertypeNames.emplace_back(expectName("an entity name"), pos);
        } while (accept(','));
        expect(')');
      } else {
        return;
      }
    }
  }

  // '(' anything balanced ')'
  void skipParenthesized() {
    if (!m_tok.is('(')) fail("expected '('");
    // The first pass sees the '(' and raises the depth to 1, which is why the end test comes after
    // the body. A ';' fails at any depth, so a missing ')' cannot swallow the attributes that
    // follow.
    int depth = 0;
    do {
      if (m_tok.kind == TokKind::End) fail("expected ')'");
      if (m_tok.is('(')) enter(depth);
      else if (m_tok.is(')')) --depth;
      else if (m_tok.is(';')) fail("expected ')'");
      advance();
    } while (depth > 0);
  }

  // attr_name = name | SELF '\' entity '.' attr [ RENAMED name ] .
  std::unique_ptr<AttrDef> readAttrName(EntityDef* e, AttrKind kind) {
    auto a = std::make_unique<AttrDef>();
    a->pos = m_tok.pos;
    a->kind = kind;
    a->owner = e;
    if (accept(Kw::Self)) {
      expect('\\');
      a->redeclaredEntityName = expectName("an entity name");
      expect('.');
      a->redeclaredAttrName = expectName("an attribute name");
      // A redeclared attribute keeps its name unless RENAMED gives another. "SELF\shape.id RENAMED
      // shape_id" stores entity "shape", attribute "id" and name "shape_id".
      a->name = a->redeclaredAttrName;
      if (accept(Kw::Renamed)) a->name = expectName("an attribute name");
    } else {
      a->name = expectName("an attribute name");
    }
    a->lowerName = support::lowerCase(a->name);
    return a;
  }

  // explicit = attr_name { ',' attr_name } ':' [ OPTIONAL ] type_ref ';' .
  void readExplicit(EntityDef* e) {
    // Marks where this declaration's attributes begin, since their type is known only after the
    // last name has been read.
    std::size_t first = e->attributes.size();
    e->attributes.push_back(readAttrName(e, AttrKind::Explicit));
    while (accept(',')) e->attributes.push_back(readAttrName(e, AttrKind::Explicit));
    expect(':');
    bool optional = accept(Kw::Optional);
    int depth = 0;
    TypeExpr* domain = readTypeRef(depth);
    expect(';');
    for (std::size_t i = first; i < e->attributes.size(); ++i) {
      e->attributes[i]->optional = optional;
      // All names of one declaration share a single type node: after "x, y : REAL;" both domains
      // point to the same TypeExpr, so changing it through one attribute changes the other.
      e->attributes[i]->domain = domain;
    }
  }

  // derived = attr_name ':' type_ref ':=' expr ';' .
  void readDerived(EntityDef* e) {
    auto a = readAttrName(e, AttrKind::Derived);
    expect(':');
    int depth = 0;
    a->domain = readTypeRef(depth);
    if (!m_tok.is(":=")) fail("expected ':='");
    advance();
    // The deriving expression is not stored; a derived attribute keeps only its name and type.
    skipExpression();
    expect(';');
    e->attributes.push_back(std::move(a));
  }

  // inverse = attr_name ':' [ ( SET | BAG ) [ bound ] OF ] entity FOR [ entity '.' ] attr ';' .
  void readInverse(EntityDef* e) {
    auto a = readAttrName(e, AttrKind::Inverse);
    expect(':');
    if (m_tok.is(Kw::Set) || m_tok.is(Kw::Bag)) {
      a->isAggregate = true;
      a->inverseAggr = m_tok.is(Kw::Set) ? AggrKind::Set : AggrKind::Bag;
      TypeExpr* t = newType(TypeKind::Aggregate);
      t->aggr = a->inverseAggr;
      advance();
      if (m_tok.is('[')) readBounds(t);
      // Copied from the type node, so the conventions of readBounds hold here too: "SET [1:?] OF"
      // gives a minimum of 1 and a maximum of -1.
      a->minCardinality = t->lower;
      a->maxCardinality = t->upper;
      expect(Kw::Of);
      TypeExpr* element = newType(TypeKind::Defined);
      element->name = expectName("an entity name");
      t->element = element;
      a->domain = t;
    } else {
      TypeExpr* t = newType(TypeKind::Defined);
      t->name = expectName("an entity name or SET or BAG");
      a->domain = t;
      // A single entity without SET or BAG counts as zero or one referring instance.
      a->minCardinality = 0;
      a->maxCardinality = 1;
    }
    expect(Kw::For);
    // Whether this is the attribute or the entity that qualifies it shows only at the next token:
    // "FOR owner.parts" moves "owner" to the entity name, "FOR parts" leaves that empty.
    std::string first = expectName("an attribute name");
    if (accept('.')) {
      a->invertedEntityName = std::move(first);
      a->invertedAttrName = expectName("an attribute name");
    } else {
      a->invertedAttrName = std::move(first);
    }
    expect(';');
    e->attributes.push_back(std::move(a));
  }

  // unique = [ label ':' ] attr_ref { ',' attr_ref } ';' .  attr_ref = name | SELF '\' entity '.' name .
  void readUnique(EntityDef* e) {
    UniqueRule rule;
    rule.pos = m_tok.pos;
    auto readRef = [&] {
      if (accept(Kw::Self)) {
        expect('\\');
        expectName("an entity name");
        expect('.');
      }
      return expectName("an attribute name");
    };
    // Noted before readRef consumes SELF. A reference that starts with SELF cannot be a label, so
    // a ':' after it is not accepted as one.
    bool qualified = m_tok.is(Kw::Self);
    std::string first = readRef();
    if (!qualified && accept(':')) {
      // "UR1: a, SELF\b.c;" gives the label "UR1" and the names "a" and "c"; the entity name of a
      // qualified reference is checked and dropped.
      rule.label = std::move(first);
      rule.attrNames.push_back(readRef());
    } else {
      rule.attrNames.push_back(std::move(first));
    }
    while (accept(',')) rule.attrNames.push_back(readRef());
    expect(';');
    e->uniqueRules.push_back(std::move(rule));
  }

  // where = { [ label ':' ] expr ';' } up to END_ENTITY / END_TYPE.
  void readWhereRules(std::vector<std::string>& labels, Kw endKw) {
    // Also stops at the end of the file, so that the caller can report the unclosed declaration
    // with the line where it began.
    while (!m_tok.is(endKw) && m_tok.kind != TokKind::End) {
      std::string label;
      if (m_tok.isName()) {
        // A leading name is either a label or the start of the expression, and only the token
        // after it tells. In "x > 0;" the name is already consumed when the skip starts, which
        // does no harm because expressions are not kept.
        Token t = m_tok;
        advance();
        if (accept(':')) {
          label = std::string(t.text);
        } else if (m_tok.is(';')) {
          advance();
          labels.emplace_back();
          continue;
        }
      }
      skipExpression();
      expect(';');
      // One entry for each rule, empty when it has no label, so a rule's place in the list is its
      // place in the text.
      labels.push_back(std::move(label));
    }
  }

  Lexer m_lex;
  // The next token not yet consumed. Its text is a view, so names are copied into strings before
  // they are stored.
  Token m_tok;
  std::string_view m_file;
  ReadLimits m_limits;
  // The schema being read, owned by readSchema's local pointer; null outside a schema body.
  Schema* m_schema = nullptr;
};

}  // namespace

std::optional<support::Diagnostic> readExpress(std::string_view text, std::string_view fileName,
                                      std::vector<std::unique_ptr<Schema>>& out, const ReadLimits& limits,
                                      std::vector<support::Diagnostic>* warnings) {
  // Added before the parse, so the warning is reported even when reading then fails.
  if (warnings && express::Lexer::startsWithByteOrderMark(text))
    warnings->push_back({std::string(fileName), 1, 1, "the file begins with a UTF-8 byte-order mark, which is skipped",
                         support::Severity::Warning});
  // Collected apart from `out`, so that an error in the third schema of a text does not leave the
  // first two behind in the caller's list.
  std::vector<std::unique_ptr<Schema>> read;
  try {
    Reader reader(text, fileName, limits);
    reader.readFile(read);
  } catch (const ReadFailure& failure) {
    return failure.diag;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, to give a fixed message. Line and column are
    // 0 because the failure belongs to no place in the text.
    return support::Diagnostic{std::string(fileName), 0, 0, "out of memory"};
  } catch (const std::exception& e) {
    return support::Diagnostic{std::string(fileName), 0, 0, std::string("cannot read: ") + e.what()};
  }
  for (auto& s : read) out.push_back(std::move(s));
  return std::nullopt;
}

std::optional<support::Diagnostic> loadExpress(SchemaSet& set, std::string_view text, std::string_view fileName,
                                      const ReadLimits& limits, std::vector<support::Diagnostic>* warnings) {
  std::vector<std::unique_ptr<Schema>> read;
  // A read error returns before resolveSchemas is called, so `set` is not touched by a text that
  // does not parse.
  if (auto d = readExpress(text, fileName, read, limits, warnings)) return d;
  return resolveSchemas(set, std::move(read));
}

}  // namespace rt
