// Reading one result block with libxml2's HTML parser, which takes broken
// markup as a browser would. The parser stops at the block's end tag, so a
// block costs its own bytes, never the rest of the page.
#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <memory>
#include <string>

#include "check/result_entries.h"
#include "result_address.h"

namespace quenvar {

namespace {

using Node = xmlNode*;

struct Parse {
    int depth = 0;  // open elements of the block, the block itself included
    bool ended = false;
};

Parse& parse_of(void* context) {
    return *static_cast<Parse*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void on_start(void* context, const xmlChar* name, const xmlChar** attributes) {
    xmlSAX2StartElement(context, name, attributes);
    ++parse_of(context).depth;
}

void on_end(void* context, const xmlChar* name) {
    xmlSAX2EndElement(context, name);
    Parse& parse = parse_of(context);
    if (--parse.depth == 0 && !parse.ended) {
        parse.ended = true;
        xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
    }
}

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// The block's markup as a document: the page text is GB18030, the parser's
// tree UTF-8.
Doc parse_block(std::string_view markup) {
    htmlSAXHandler handler{};  // the initialiser leaves some fields as they are
    xmlSAX2InitHtmlDefaultSAXHandler(&handler);
    handler.startElement = on_start;
    handler.endElement = on_end;
    htmlParserCtxtPtr context =
        htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_NONE);
    if (context == nullptr) return nullptr;
    Parse parse;
    context->_private = &parse;
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | HTML_PARSE_COMPACT |
                                    HTML_PARSE_IGNORE_ENC);
    xmlSwitchToEncoding(context, xmlFindCharEncodingHandler("GB18030"));
    constexpr size_t chunk = 16 << 10;
    for (size_t at = 0; at < markup.size() && !parse.ended; at += chunk) {
        const size_t size = std::min(chunk, markup.size() - at);
        htmlParseChunk(context, markup.data() + at, static_cast<int>(size), 0);
    }
    if (!parse.ended) htmlParseChunk(context, nullptr, 0, 1);
    Doc doc(context->myDoc);
    context->myDoc = nullptr;
    htmlFreeParserCtxt(context);
    return doc;
}

bool is_element(Node node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string attribute(Node node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

// True when one of the element's classes is `name`, or starts with `prefix`
// where that is not empty (the page's builds add a changing suffix).
bool has_class(Node node, std::string_view name, std::string_view prefix = {}) {
    const std::string classes = attribute(node, "class");
    size_t at = 0;
    while (at < classes.size()) {
        at = classes.find_first_not_of(" \t\r\n\f", at);
        if (at == std::string::npos) break;
        const size_t end = std::min(classes.find_first_of(" \t\r\n\f", at), classes.size());
        const std::string_view one = std::string_view(classes).substr(at, end - at);
        if (one == name || (!prefix.empty() && one.starts_with(prefix))) return true;
        at = end;
    }
    return false;
}

// The first element below `node` (depth first) that `wanted` takes.
template <typename Wanted>
Node find_below(Node node, Wanted wanted) {
    for (Node child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (wanted(child)) return child;
        if (Node found = find_below(child, wanted)) return found;
    }
    return nullptr;
}

// The text a reader sees: scripts and styles left out, blanks run together.
void append_text(Node node, std::string& out) {
    for (Node child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE && !is_element(child, "script") &&
                   !is_element(child, "style")) {
            append_text(child, out);
        }
    }
}

Text text_of(Node node) {
    if (node == nullptr) return {};
    std::string raw;
    append_text(node, raw);
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const bool nbsp = raw[i] == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xA0';
        if (nbsp || raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r' || raw[i] == '\n' ||
            raw[i] == '\f') {
            blank = true;
            i += nbsp ? 1 : 0;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += raw[i];
    }
    return utf8_to_txt(out);
}

}  // namespace

std::optional<ResultEntry> read_result_block(std::string_view page, size_t start, size_t limit,
                                             std::string_view search_host) {
    if (start >= limit || limit > page.size()) return std::nullopt;
    const Doc doc = parse_block(page.substr(start, limit - start));
    if (doc == nullptr) return std::nullopt;
    Node block = nullptr;
    for (Node node = doc->children; node != nullptr && block == nullptr; node = node->next)
        if (node->type == XML_ELEMENT_NODE) block = node;
    if (block == nullptr || !has_class(block, "c-container")) return std::nullopt;

    ResultEntry entry;
    entry.organic = !has_class(block, "result-op");
    // Some cards title themselves with a plain link instead of a heading.
    Node title = find_below(block, [](Node n) { return is_element(n, "h3"); });
    if (title == nullptr)
        title = find_below(block, [](Node n) { return is_element(n, "a") && !text_of(n).empty(); });
    entry.title = text_of(title);
    const Node link = title == nullptr || is_element(title, "a")
                          ? title
                          : find_below(title, [](Node n) { return is_element(n, "a"); });
    entry.url =
        entry_address(attribute(block, "mu"), link ? attribute(link, "href") : "", search_host);
    entry.snippet = text_of(find_below(block, [](Node n) {
        return has_class(n, "c-abstract", "content-right_") || has_class(n, "", "summary-text_");
    }));
    const Node shown = find_below(block, [](Node n) {
        return has_class(n, "c-showurl", "siteLink_") || has_class(n, "", "cosc-source-text");
    });
    entry.site = entry_site(text_of(shown), entry.url, search_host);
    return entry;
}

}  // namespace quenvar
