/*
 * Builds one PDF from chosen pages of several by copying whole objects byte for byte and rewriting
 * just the object numbers in them. readDocument takes each input apart through its cross-reference
 * table, trailer and page tree, and refuses a document whose structure goes beyond the plain shape
 * handled here. joinPDFPages then follows references from the chosen pages, numbers what it
 * reached, and writes the objects with a new catalog, page tree and table. Tokens, references and
 * objects are offsets into the input arrays, so those arrays must stay unchanged throughout. One
 * refused input or page makes the whole join return nothing.
 */
#include "Platform/PDFPageJoining.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <utility>

namespace tdr {

namespace {

// ---- Reading the syntax ----------------------------------------------------------------------------

bool isWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// These end a word or name without any space, so "/Type/Page" reads as two names.
bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

// Whatever is not a plain whole number falls to keyword: "true", "R" and "obj", but also a real
// such as 0.5.
enum class TokenKind { integer, name, string, keyword, dictionaryOpen, dictionaryClose, arrayOpen, arrayClose };

// A position in the whole document, not a copy of the text; joinPDFPages relies on such positions
// to cut out the old object numbers.
struct Token {
    TokenKind kind = TokenKind::keyword;
    qsizetype at = 0;
    qsizetype length = 0;
};

// The tokens of a part of a document, one at a time; a string or name is one token.
class Lexer {
public:
    // Reads the half-open range from `from` to `to`, with positions counted from the start of the
    // document. The bytes are held by reference and must outlive the lexer.
    Lexer(const QByteArray& bytes, qsizetype from, qsizetype to) : m_bytes(bytes), m_at(from), m_end(to) {}

    // None at the end, or at what cannot be read (an unfinished string); `failed` tells which.
    std::optional<Token> next()
    {
        if (!m_pushedBack.empty()) {
            const Token token = m_pushedBack.front();
            m_pushedBack.pop_front();
            return token;
        }
        return read();
    }
    // Goes to the front of the queue, so several tokens must be given back in reverse: the last
    // one read first.
    void pushBack(const Token& token) { m_pushedBack.push_front(token); }
    bool failed() const { return m_failed; }
    qsizetype position() const { return m_pushedBack.empty() ? m_at : m_pushedBack.front().at; }

    QByteArrayView text(const Token& token) const { return QByteArrayView(m_bytes).sliced(token.at, token.length); }
    qint64 integer(const Token& token) const { return text(token).toLongLong(); }
    bool isKeyword(const Token& token, QByteArrayView word) const
    {
        return token.kind == TokenKind::keyword && text(token) == word;
    }

private:
    // Jumping to the end makes further reads find nothing, so a caller cannot resume in the middle
    // of a broken token.
    std::optional<Token> fail()
    {
        m_failed = true;
        m_at = m_end;
        return std::nullopt;
    }

    std::optional<Token> read()
    {
        const char* data = m_bytes.constData();
        // Loops because a comment may be followed by more blanks or another comment. The comment
        // skip stops at the line break, which the next round takes as whitespace.
        for (;;) {
            while (m_at < m_end && isWhitespace(data[m_at]))
                ++m_at;
            if (m_at < m_end && data[m_at] == '%') {
                while (m_at < m_end && data[m_at] != '\n' && data[m_at] != '\r')
                    ++m_at;
                continue;
            }
            break;
        }
        if (m_at >= m_end)
            return std::nullopt;
        const qsizetype start = m_at;
        const char c = data[m_at];
        const auto token = [&](TokenKind kind, qsizetype length) {
            m_at = start + length;
            return Token{kind, start, length};
        };
        switch (c) {
        // Balanced parentheses belong to the string: in "(a(b)c)" the depth runs 1, 2, 1, 0 and
        // the token ends at the last one. A backslash skips the byte after it, so an escaped
        // parenthesis does not count.
        case '(': {
            int depth = 0;
            for (qsizetype at = start; at < m_end; ++at) {
                if (data[at] == '\\')
                    ++at;
                else if (data[at] == '(')
                    ++depth;
                else if (data[at] == ')' && --depth == 0)
                    return token(TokenKind::string, at + 1 - start);
            }
            return fail();
        }
        case '<': {
            if (start + 1 < m_end && data[start + 1] == '<')
                return token(TokenKind::dictionaryOpen, 2);
            // indexOf searches the whole document, so a match at or past this part's end counts as
            // unfinished.
            const qsizetype close = m_bytes.indexOf('>', start);
            if (close < 0 || close >= m_end)
                return fail();
            return token(TokenKind::string, close + 1 - start);
        }
        case '>':
            if (start + 1 < m_end && data[start + 1] == '>')
                return token(TokenKind::dictionaryClose, 2);
            return fail();
        case '[':
            return token(TokenKind::arrayOpen, 1);
        case ']':
            return token(TokenKind::arrayClose, 1);
        case ')':
            return fail();
        default:
            break;
        }
        qsizetype at = start + 1;
        while (at < m_end && !isWhitespace(data[at]) && !isDelimiter(data[at]))
            ++at;
        if (c == '/')
            return token(TokenKind::name, at - start);
        if (c == '{' || c == '}')
            return token(TokenKind::keyword, 1);
        const QByteArrayView word(data + start, at - start);
        // A sign needs at least one digit after it: "-12" is an integer, a lone "-" is a keyword.
        const qsizetype digitsFrom = (word.front() == '+' || word.front() == '-') ? 1 : 0;
        const bool integer = word.size() > digitsFrom
            && std::all_of(word.begin() + digitsFrom, word.end(), [](char d) { return d >= '0' && d <= '9'; });
        return token(integer ? TokenKind::integer : TokenKind::keyword, at - start);
    }

    const QByteArray& m_bytes;
    qsizetype m_at;
    qsizetype m_end;
    std::deque<Token> m_pushedBack;
    bool m_failed = false;
};

// A value of the few objects read here (trailer, catalog, page tree, page).
struct Value {
    // The kind decides which fields count: items for an array, entries for a dictionary. A string
    // keeps just its position, as its content is not needed.
    enum class Kind { integer, name, reference, string, keyword, array, dictionary };
    Kind kind = Kind::keyword;
    qint64 number = 0; // an integer, or the object a reference names
    QByteArray text; // a name without its slash, a keyword
    qsizetype at = 0; // where it is written
    qsizetype end = 0;
    std::vector<Value> items;
    std::vector<std::pair<QByteArray, Value>> entries;

    // With a repeated key the first entry wins. The pointer leads into this value and dies with
    // it.
    const Value* entry(QByteArrayView key) const
    {
        for (const auto& [name, value] : entries)
            if (name == key)
                return &value;
        return nullptr;
    }
    bool isName(QByteArrayView name) const { return kind == Kind::name && text == name; }
};

// Reads one value, recursing into arrays and dictionaries, and leaves the lexer just behind it.
// None means the end of the input, a syntax error, a generation other than 0 or nesting deeper
// than 32 levels, which bounds the recursion.
std::optional<Value> parseValue(Lexer& lexer, int depth = 0)
{
    const std::optional<Token> token = lexer.next();
    if (!token || depth > 32)
        return std::nullopt;
    Value value;
    value.at = token->at;
    value.end = token->at + token->length;
    switch (token->kind) {
    case TokenKind::integer: {
        value.kind = Value::Kind::integer;
        value.number = lexer.integer(*token);
        // "N G R" is one reference.
        const std::optional<Token> generation = lexer.next();
        // Telling a number from a reference takes two tokens of lookahead. In "[1 2 3]" the 1 is
        // followed by 2 and 3, not by R, so 3 and then 2 are given back and 2 becomes the next
        // item.
        if (generation && generation->kind == TokenKind::integer) {
            const std::optional<Token> r = lexer.next();
            if (r && lexer.isKeyword(*r, "R")) {
                value.kind = Value::Kind::reference;
                value.end = r->at + r->length;
                // Copying replaces the object number alone and leaves the generation as written,
                // while the new headers all say 0; another generation would no longer match its
                // object.
                if (lexer.integer(*generation) != 0)
                    return std::nullopt;
                return value;
            }
            if (r)
                lexer.pushBack(*r);
        }
        if (generation)
            lexer.pushBack(*generation);
        return value;
    }
    case TokenKind::name:
        value.kind = Value::Kind::name;
        value.text = lexer.text(*token).sliced(1).toByteArray();
        return value;
    case TokenKind::string:
        value.kind = Value::Kind::string;
        return value;
    case TokenKind::keyword:
        value.kind = Value::Kind::keyword;
        value.text = lexer.text(*token).toByteArray();
        return value;
    case TokenKind::arrayOpen:
        value.kind = Value::Kind::array;
        for (;;) {
            const std::optional<Token> next = lexer.next();
            if (!next)
                return std::nullopt;
            if (next->kind == TokenKind::arrayClose) {
                value.end = next->at + next->length;
                return value;
            }
            // The token belongs to the item, so parseValue must see it again.
            lexer.pushBack(*next);
            std::optional<Value> item = parseValue(lexer, depth + 1);
            if (!item)
                return std::nullopt;
            value.items.push_back(std::move(*item));
        }
    case TokenKind::dictionaryOpen:
        value.kind = Value::Kind::dictionary;
        for (;;) {
            const std::optional<Token> key = lexer.next();
            if (!key)
                return std::nullopt;
            if (key->kind == TokenKind::dictionaryClose) {
                value.end = key->at + key->length;
                return value;
            }
            if (key->kind != TokenKind::name)
                return std::nullopt;
            std::optional<Value> entry = parseValue(lexer, depth + 1);
            if (!entry)
                return std::nullopt;
            value.entries.emplace_back(lexer.text(*key).sliced(1).toByteArray(), std::move(*entry));
        }
    // A closing bracket where a value should start, as in "/Key >>", is an error; the loops above
    // take the proper ones themselves.
    case TokenKind::dictionaryClose:
    case TokenKind::arrayClose:
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- One document --------------------------------------------------------------------------------

struct Reference {
    qsizetype at = 0; // of the object number
    // Covers the digits of the object number alone: 2 for "12 0 R".
    qsizetype length = 0;
    qint64 number = 0;
};

struct Object {
    qsizetype start = 0; // of "N 0 obj"
    qsizetype bodyStart = 0; // just after "obj"
    qsizetype end = 0; // where the next object, or the cross-reference table, begins
    std::vector<Reference> references; // before any stream data, in order
};

// Points into the caller's array, so moving a Document leaves its offsets and pointer valid.
struct Document {
    const QByteArray* bytes = nullptr;
    qsizetype firstObject = 0;
    std::map<qint64, Object> objects;
    qint64 info = 0; // 0: none
    qint64 catalog = 0;
    qint64 pageTree = 0;
    // Object numbers, in the order of the page tree; PDFPageReference::page is an index into this.
    std::vector<qint64> pages;
    std::optional<Value> procSet; // of the page tree
};

// The references an object's dictionary (or other value) holds, up to its stream data or its end.
bool scanReferences(const QByteArray& bytes, Object& object)
{
    // Nesting does not matter here, so instead of building values this slides a window of two
    // tokens along and looks for R behind two integers. For "[3 0 R]" the window holds "[" and 3,
    // then 3 and 0, and R records object 3. Text such as "(3 0 R)" is a single string token and is
    // not mistaken for a reference.
    Lexer lexer(bytes, object.bodyStart, object.end);
    Token tokens[2];
    int held = 0;
    while (const std::optional<Token> token = lexer.next()) {
        // Stream data is arbitrary bytes that could break the lexer or look like references, so
        // the scan ends before it and the data is later copied untouched.
        if (lexer.isKeyword(*token, "stream") || lexer.isKeyword(*token, "endobj"))
            return true;
        if (lexer.isKeyword(*token, "R") && held == 2 && tokens[0].kind == TokenKind::integer
            && tokens[1].kind == TokenKind::integer) {
            // The same limit as in parseValue, which does not see the objects that are merely
            // copied.
            if (lexer.integer(tokens[1]) != 0)
                return false;
            object.references.push_back(Reference{tokens[0].at, tokens[0].length, lexer.integer(tokens[0])});
            held = 0;
            continue;
        }
        if (held == 2) {
            tokens[0] = tokens[1];
            held = 1;
        }
        tokens[held++] = *token;
    }
    // Running out of tokens without "stream" or "endobj" is accepted; an unreadable token is not.
    return !lexer.failed();
}

// Parses the object's first value afresh on each call; none if the number is unknown or the value
// cannot be read.
std::optional<Value> objectValue(const Document& document, qint64 number)
{
    const auto found = document.objects.find(number);
    if (found == document.objects.end())
        return std::nullopt;
    Lexer lexer(*document.bytes, found->second.bodyStart, found->second.end);
    return parseValue(lexer);
}

// Checks everything that joinPDFPages later takes for granted: each object in use lies where the
// table says, carries the number given there and has generation 0. The result refers to `bytes`,
// which must outlive it.
std::optional<Document> readDocument(const QByteArray& bytes)
{
    Document document;
    document.bytes = &bytes;
    if (!bytes.startsWith("%PDF-"))
        return std::nullopt;
    // The last "startxref" is the one that counts; the same word may occur earlier, for instance
    // in stream data.
    const qsizetype startXref = bytes.lastIndexOf("startxref");
    if (startXref < 0)
        return std::nullopt;
    Lexer tail(bytes, startXref + 9, bytes.size());
    const std::optional<Token> offsetToken = tail.next();
    if (!offsetToken || offsetToken->kind != TokenKind::integer)
        return std::nullopt;
    const qint64 xref = tail.integer(*offsetToken);
    // Keeps the range of the table lexer below from being empty or reversed.
    if (xref <= 0 || xref >= startXref)
        return std::nullopt;

    // The cross-reference table, then the trailer.
    Lexer table(bytes, xref, startXref);
    std::optional<Token> token = table.next();
    if (!token || !table.isKeyword(*token, "xref"))
        return std::nullopt;
    // The offset comes first in the pair so that sorting puts the objects in file order.
    std::vector<std::pair<qint64, qint64>> offsets; // (offset, number) of objects in use
    for (;;) {
        token = table.next();
        if (!token)
            return std::nullopt;
        if (table.isKeyword(*token, "trailer"))
            break;
        const std::optional<Token> countToken = table.next();
        if (token->kind != TokenKind::integer || !countToken || countToken->kind != TokenKind::integer)
            return std::nullopt;
        // A section begins with its first object number and its count, followed by three tokens
        // per entry. After "4 2" the two entries describe objects 4 and 5.
        const qint64 first = table.integer(*token);
        const qint64 count = table.integer(*countToken);
        if (first < 0 || count < 0 || count > bytes.size())
            return std::nullopt;
        for (qint64 index = 0; index < count; ++index) {
            const std::optional<Token> offset = table.next();
            const std::optional<Token> generation = table.next();
            const std::optional<Token> kind = table.next();
            if (!offset || !generation || !kind || offset->kind != TokenKind::integer
                || generation->kind != TokenKind::integer)
                return std::nullopt;
            if (table.isKeyword(*kind, "n")) {
                const qint64 at = table.integer(*offset);
                // An object in use has to lie before the table; entries of freed objects are not
                // checked, as nothing is read from them.
                if (table.integer(*generation) != 0 || at <= 0 || at >= xref)
                    return std::nullopt;
                offsets.emplace_back(at, first + index);
            } else if (!table.isKeyword(*kind, "f")) {
                return std::nullopt;
            }
        }
    }
    // The lexer stands just behind "trailer", so the next value is its dictionary.
    const std::optional<Value> trailer = parseValue(table);
    if (!trailer || trailer->kind != Value::Kind::dictionary)
        return std::nullopt;
    const Value* root = trailer->entry("Root");
    const Value* info = trailer->entry("Info");
    if (!root || root->kind != Value::Kind::reference || (info && info->kind != Value::Kind::reference))
        return std::nullopt;
    document.catalog = root->number;
    document.info = info ? info->number : 0;
    for (const auto& [key, value] : trailer->entries)
        if (key != "Size" && key != "Root" && key != "Info")
            return std::nullopt; // encryption, an earlier revision, …

    // Each object runs from its offset to the next one's: the writer puts nothing between them.
    std::sort(offsets.begin(), offsets.end());
    if (offsets.empty())
        return std::nullopt;
    document.firstObject = offsets.front().first;
    for (size_t index = 0; index < offsets.size(); ++index) {
        Object object;
        object.start = offsets[index].first;
        object.end = index + 1 < offsets.size() ? offsets[index + 1].first : xref;
        // Compares the "N 0 obj" found at the offset with the table's claim, since a wrong offset
        // would cut this object and its neighbour in the wrong places.
        Lexer header(bytes, object.start, object.end);
        const std::optional<Token> number = header.next();
        const std::optional<Token> generation = header.next();
        const std::optional<Token> obj = header.next();
        if (!number || !generation || !obj || number->kind != TokenKind::integer
            || header.integer(*number) != offsets[index].second || generation->kind != TokenKind::integer
            || header.integer(*generation) != 0 || !header.isKeyword(*obj, "obj"))
            return std::nullopt;
        object.bodyStart = obj->at + obj->length;
        // emplace fails on a number listed twice, which would leave it unclear which object a
        // reference means.
        if (!scanReferences(bytes, object) || !document.objects.emplace(offsets[index].second, object).second)
            return std::nullopt;
    }

    // A catalog of the page tree alone, and a tree of pages.
    const std::optional<Value> catalog = objectValue(document, document.catalog);
    if (!catalog || catalog->kind != Value::Kind::dictionary)
        return std::nullopt;
    // The joined file gets a new catalog with nothing but its type and page tree. Any other entry
    // would be lost without notice, so it makes the document unfit; an empty name dictionary loses
    // nothing.
    for (const auto& [key, value] : catalog->entries) {
        if (key == "Pages" && value.kind == Value::Kind::reference) {
            document.pageTree = value.number;
        } else if (key == "Names" && value.kind == Value::Kind::reference) {
            // Newer writers name an empty dictionary of names in every catalog.
            const std::optional<Value> names = objectValue(document, value.number);
            if (!names || names->kind != Value::Kind::dictionary || !names->entries.empty())
                return std::nullopt;
        } else if (!(key == "Type" && value.isName("Catalog"))) {
            return std::nullopt;
        }
    }
    const std::optional<Value> tree = objectValue(document, document.pageTree);
    if (!tree || tree->kind != Value::Kind::dictionary)
        return std::nullopt;
    const Value* kids = tree->entry("Kids");
    if (!kids || kids->kind != Value::Kind::array)
        return std::nullopt;
    // Pages inherit from the old tree, which is not copied, so an unknown entry could change how
    // they look. ProcSet is let through and its position kept, because the new tree repeats the
    // one of the first document.
    for (const auto& [key, value] : tree->entries) {
        if (key == "ProcSet")
            document.procSet = value;
        else if (!(key == "Type" && value.isName("Pages")) && key != "Kids" && key != "Count")
            return std::nullopt; // something every page would inherit
    }
    // Each kid must itself be a page. A tree with inner nodes is refused here, because their type
    // is not Page.
    for (const Value& kid : kids->items) {
        const std::optional<Value> page = kid.kind == Value::Kind::reference ? objectValue(document, kid.number)
                                                                             : std::nullopt;
        if (!page || page->kind != Value::Kind::dictionary || !page->entry("Type")
            || !page->entry("Type")->isName("Page"))
            return std::nullopt;
        document.pages.push_back(kid.number);
    }
    return document;
}

// Ends without a line break, since a copied body starts right behind the old "obj" and brings its
// own.
void appendObjectHeader(QByteArray& out, qint64 number)
{
    out += QByteArray::number(number);
    out += " 0 obj";
}

} // namespace

// Writes the pages in the order asked for, and a page may be asked for more than once: its object
// is copied once and listed again in Kids.
std::optional<QByteArray> joinPDFPages(const std::vector<QByteArray>& documents,
                                       const std::vector<PDFPageReference>& pages)
{
    if (documents.empty() || pages.empty())
        return std::nullopt;
    std::vector<Document> read;
    read.reserve(documents.size());
    for (const QByteArray& bytes : documents) {
        std::optional<Document> document = readDocument(bytes);
        if (!document)
            return std::nullopt;
        read.push_back(std::move(*document));
    }
    for (const PDFPageReference& page : pages)
        if (page.document >= read.size() || page.page < 0 || size_t(page.page) >= read[page.document].pages.size())
            return std::nullopt;

    // The new numbers: the information, the catalog and the page tree, then what the pages use in
    // the order of their documents and old numbers.
    qint64 next = 1;
    // With an information object in the first document the three take 1, 2 and 3, and the copied
    // objects start at 4; without one the catalog is 1, the tree 2 and the rest start at 3.
    const qint64 info = read.front().info ? next++ : 0;
    const qint64 catalog = next++;
    const qint64 pageTree = next++;
    std::vector<std::map<qint64, qint64>> numbers(read.size());
    {
        std::vector<std::set<qint64>> used(read.size());
        std::vector<std::pair<size_t, qint64>> waiting;
        // An object enters the waiting list the first time it is met, so shared objects are
        // handled once and circular references come to an end.
        const auto use = [&](size_t document, qint64 number) {
            if (used[document].insert(number).second)
                waiting.emplace_back(document, number);
        };
        // Only the first document's information survives. Passing it through the same walk brings
        // along the objects it refers to.
        if (info)
            use(0, read.front().info);
        for (const PDFPageReference& page : pages)
            use(page.document, read[page.document].pages[size_t(page.page)]);
        while (!waiting.empty()) {
            const auto [document, number] = waiting.back();
            waiting.pop_back();
            const auto object = read[document].objects.find(number);
            if (object == read[document].objects.end())
                return std::nullopt;
            for (const Reference& reference : object->second.references) {
                // A page names its old tree as parent. The tree is not followed, which would pull
                // in all its pages; its number is mapped to the new tree below.
                if (reference.number == read[document].pageTree)
                    continue;
                // Neither has a counterpart that the copied reference could be pointed at, so the
                // join gives up.
                if (reference.number == read[document].catalog || reference.number == read[document].info)
                    return std::nullopt;
                use(document, reference.number);
            }
        }
        // Numbers each document in turn, in ascending old numbers. If the first uses 1 (its
        // information), 4 and 5 and the second 2 and 6, then 4 and 5 keep their numbers, 2 becomes
        // 6, 6 becomes 7, and next ends at 8.
        for (size_t document = 0; document < read.size(); ++document) {
            numbers[document][read[document].pageTree] = pageTree;
            for (const qint64 number : used[document])
                numbers[document][number] = document == 0 && number == read.front().info ? info : next++;
        }
    }

    QByteArray out;
    qsizetype size = 0;
    for (const QByteArray& bytes : documents)
        size += bytes.size();
    out.reserve(size + 1024);
    // Everything before the first object, which includes the "%PDF-" version line, comes from the
    // first document.
    out += QByteArrayView(documents.front()).first(read.front().firstObject);
    // Indexed by new object number. All numbers are given out by now, so the size is final; slot 0
    // stays unused.
    std::vector<qsizetype> offsets(size_t(next), 0);

    // Copies the stretches between references and puts the new number in place of each old one:
    // with 12 mapped to 7, "12 0 R" becomes "7 0 R". This needs the references in file order, as
    // scanReferences leaves them. at() finds each number because the walk above has followed or
    // mapped it.
    const auto copyObject = [&](const Document& document, const Object& object, qint64 number,
                                const std::map<qint64, qint64>& renumbered) {
        offsets[size_t(number)] = out.size();
        appendObjectHeader(out, number);
        const QByteArray& bytes = *document.bytes;
        qsizetype at = object.bodyStart;
        for (const Reference& reference : object.references) {
            out += QByteArrayView(bytes).sliced(at, reference.at - at);
            out += QByteArray::number(renumbered.at(reference.number));
            at = reference.at + reference.length;
        }
        // The rest takes in any stream data and "endobj". As the data is unchanged, its stated
        // length still holds.
        out += QByteArrayView(bytes).sliced(at, object.end - at);
    };
    if (info)
        copyObject(read.front(), read.front().objects.at(read.front().info), info, numbers.front());
    offsets[size_t(catalog)] = out.size();
    appendObjectHeader(out, catalog);
    out += "\n<<\n/Type /Catalog\n/Pages " + QByteArray::number(pageTree) + " 0 R\n>>\nendobj\n";
    offsets[size_t(pageTree)] = out.size();
    appendObjectHeader(out, pageTree);
    out += "\n<<\n/Type /Pages\n/Kids \n[\n";
    // Lists the requested pages alone. Another page that was reached through a link is copied as
    // an object but does not appear here.
    for (const PDFPageReference& page : pages)
        out += QByteArray::number(numbers[page.document].at(read[page.document].pages[size_t(page.page)])) + " 0 R\n";
    out += "]\n/Count " + QByteArray::number(qint64(pages.size())) + '\n';
    if (const std::optional<Value>& procSet = read.front().procSet) {
        out += "/ProcSet ";
        out += QByteArrayView(documents.front()).sliced(procSet->at, procSet->end - procSet->at);
        out += '\n';
    }
    out += ">>\nendobj\n";
    // Copies what is left in the order of numbering; the old tree has been replaced and the
    // information written already.
    for (size_t document = 0; document < read.size(); ++document) {
        for (const auto& [old, number] : numbers[document]) {
            if (old == read[document].pageTree || (document == 0 && old == read.front().info))
                continue;
            copyObject(read[document], read[document].objects.at(old), number, numbers[document]);
        }
    }

    const qsizetype xref = out.size();
    // The table is one section from 0 to next - 1, where entry 0 heads the free list. An entry's
    // place gives its object number, so the loop must run in order without gaps.
    out += "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    // The format asks for exactly 20 bytes per entry, hence the padding (17 becomes 0000000017)
    // and the blank before the line break.
    for (qint64 number = 1; number < next; ++number)
        out += QByteArray::number(offsets[size_t(number)]).rightJustified(10, '0') + " 00000 n \n";
    // Size is one more than the highest object number, which is what next holds.
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + '\n';
    if (info)
        out += "/Info " + QByteArray::number(info) + " 0 R\n";
    out += "/Root " + QByteArray::number(catalog) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace tdr
