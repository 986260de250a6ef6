/*
 * Parses HTML given as GB18030 bytes into a libxml2 tree, stopping as soon as the wanted element
 * has ended, and reads the tree back as text. read_element feeds a push parser growing chunks. Its
 * SAX callbacks update a Parse record, reached through the context's _private field, and halt the
 * parser once the ReadUntil rule is met. A per-thread iconv converter behind an encoding handler
 * made once does the byte conversion. The find functions walk the tree depth first, and text_of
 * collapses blanks and converts the text to GB18030 where it can.
 */
#include "html_element.h"

#include <iconv.h>
#include <libxml/encoding.h>

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <algorithm>
#include <cerrno>

namespace quenvar {

namespace {

struct Parse {
    ReadUntil until;
    int depth = 0;          // open elements, the one being read included
    // Stays 0 until an element with one of the named classes opens; only the first such element is
    // recorded.
    int classed_depth = 0;  // where the element until.after_class names opened
    bool ended = false;
};

// Whether the attributes (name, value, name, value …, null) give one of `names` as a class.
bool classes_include(const xmlChar** attributes, std::span<const ClassName> names) {
    // The list is null for an element without attributes and otherwise runs in name and value
    // pairs, hence the step of two.
    for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        // The attribute name is matched without regard to case; a class attribute with no value is
        // skipped.
        if (xmlStrcasecmp(a[0], reinterpret_cast<const xmlChar*>("class")) != 0 || a[1] == nullptr)
            continue;
        const std::string_view classes = reinterpret_cast<const char*>(a[1]);
        for (const ClassName& c : names)
            if (has_class(classes, c.name, c.prefix)) return true;
    }
    return false;
}

Parse& parse_of(void* context) {
    // _private points at the Parse on read_element's stack, so this is valid only while
    // read_element runs.
    return *static_cast<Parse*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void stop(void* context, Parse& parse) {
    parse.ended = true;
    xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
}

void on_start(void* context, const xmlChar* name, const xmlChar** attributes) {
    // The default handler still builds the tree; depth is counted even after the end so that
    // starts and ends stay paired.
    xmlSAX2StartElement(context, name, attributes);
    Parse& parse = parse_of(context);
    ++parse.depth;
    if (parse.ended) return;
    // Stops at the first start tag the parser reports.
    if (parse.until.start_tag_only) {
        stop(context, parse);
    } else if (!parse.until.after_class.empty() && parse.classed_depth == 0 &&
               classes_include(attributes, parse.until.after_class)) {
        parse.classed_depth = parse.depth;
    }
}

void on_end(void* context, const xmlChar* name) {
    xmlSAX2EndElement(context, name);
    Parse& parse = parse_of(context);
    --parse.depth;
    if (parse.ended) return;
    // Without a class list the read stops when depth returns to 0, the outermost element's end.
    // With one, it stops when depth falls below where the classed element opened: opened at depth
    // 3, its end leaves depth 2, and 3 > 2 stops the parser.
    if (parse.until.after_class.empty() ? parse.depth == 0 : parse.classed_depth > parse.depth) {
        stop(context, parse);
    }
}

void append_text(xmlNode* node, std::string& out) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // Text and CDATA are taken as they are; script and style subtrees are skipped, and
            // other node kinds add nothing.
            if (child->content) out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE && !is_element(child, "script") &&
                   !is_element(child, "style")) {
            append_text(child, out);
        }
    }
}

// width gets the blank's byte length: 1 for ASCII blanks and 2 for the UTF-8 no-break space C2 A0.
// On a non-blank it is 1, so the caller moves on one byte.
bool is_blank_at(const std::string& s, size_t i, size_t& width) {
    width = 1;
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\f') return true;
    const bool no_break_space = s[i] == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0';
    width = no_break_space ? 2 : 1;
    return no_break_space;
}

// libxml2 opens an iconv converter for every document it reads in GB18030,
// which costs more than reading a heading; a block is read as a few small
// documents, so the converter is kept, one for each thread.
class Gb18030ToUtf8 {
public:
    // A failed iconv_open leaves the invalid descriptor, which convert and the destructor check.
    Gb18030ToUtf8() : converter_(iconv_open("UTF-8", "GB18030")) {}
    ~Gb18030ToUtf8() {
        if (converter_ != invalid) iconv_close(converter_);
    }
    Gb18030ToUtf8(const Gb18030ToUtf8&) = delete;
    Gb18030ToUtf8& operator=(const Gb18030ToUtf8&) = delete;

    // libxml2's input function: the bytes written, -1 for want of room, -2
    // for bytes that are no GB18030; `in_size` becomes the bytes taken.
    int convert(unsigned char* out, int* out_size, const unsigned char* in, int* in_size) {
        if (converter_ == invalid) return -2;
        char* from = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        char* to = reinterpret_cast<char*>(out);
        size_t from_left = static_cast<size_t>(*in_size), to_left = static_cast<size_t>(*out_size);
        const size_t done = iconv(converter_, &from, &from_left, &to, &to_left);
        // errno is saved before the reset call, which could overwrite it; the reset clears any
        // shift state before the next chunk.
        const int error = errno;
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        *in_size -= static_cast<int>(from_left);
        *out_size -= static_cast<int>(to_left);
        // Success, or input that ends inside a character, reports the bytes written; in_size tells
        // libxml2 how many bytes are left over. E2BIG gives -1 and any other error -2.
        if (done != static_cast<size_t>(-1) || error == EINVAL)
            return *out_size;  // EINVAL: a cut character waits
        return error == E2BIG ? -1 : -2;
    }

private:
    static inline const iconv_t invalid = reinterpret_cast<iconv_t>(-1);
    iconv_t converter_;
};

int gb18030_to_utf8(unsigned char* out, int* out_size, const unsigned char* in, int* in_size) {
    // iconv descriptors carry state, so each thread keeps its own converter.
    thread_local Gb18030ToUtf8 converter;
    return converter.convert(out, out_size, in, in_size);
}

// Registered once with libxml2, which then never frees it.
xmlCharEncodingHandler* gb18030_handler() {
    static xmlCharEncodingHandler* const handler =
        xmlNewCharEncodingHandler("quenvar-gb18030", gb18030_to_utf8, nullptr);
    return handler;
}

}  // namespace

HtmlDoc read_element(std::string_view markup, ReadUntil until) {
    htmlSAXHandler handler{};  // the initialiser leaves some fields as they are
    xmlSAX2InitHtmlDefaultSAXHandler(&handler);
    handler.startElement = on_start;
    handler.endElement = on_end;
    // No bytes are given at creation; the encoding is set once the options are in place.
    htmlParserCtxtPtr context =
        htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_NONE);
    if (context == nullptr) return nullptr;
    Parse parse;
    parse.until = until;
    context->_private = &parse;
    // The document's own encoding declaration is ignored, so the GB18030 handler set next holds.
    // Without implied elements, no html or body is added around the markup.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | HTML_PARSE_COMPACT |
                                    HTML_PARSE_IGNORE_ENC);
    xmlSwitchToEncoding(context, gb18030_handler());
    // Parsed before the markup, so the markup's elements share one parent.
    if (until.own_root) htmlParseChunk(context, "<div>", 5, 0);
    // Pieces that start small and grow, so that the parser, which converts
    // whatever it is given, stops soon after a short element's end.
    size_t piece = 512;  // doubled before the first
    // Pieces run 1024, 2048, 4096 and 8192 bytes, then 8192 each, and the last is cut to what
    // remains.
    for (size_t at = 0; at < markup.size() && !parse.ended; at += piece) {
        piece = std::min({piece * 2, size_t{8} << 10, markup.size() - at});
        htmlParseChunk(context, markup.data() + at, static_cast<int>(piece), 0);
    }
    // A stopped parser gets no final chunk.
    if (!parse.ended) htmlParseChunk(context, nullptr, 0, 1);
    HtmlDoc doc(context->myDoc);
    // Clearing myDoc keeps htmlFreeParserCtxt from freeing the tree now held by doc.
    context->myDoc = nullptr;
    htmlFreeParserCtxt(context);
    return doc;
}

xmlNode* first_element(const HtmlDoc& doc) {
    if (doc == nullptr) return nullptr;
    // Skips document children that are not elements, such as a doctype or comment.
    for (xmlNode* node = doc->children; node != nullptr; node = node->next)
        if (node->type == XML_ELEMENT_NODE) return node;
    return nullptr;
}

bool is_element(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

namespace {

// Pre-order: a node's own class is tested before its children, and its siblings after them; the
// first match wins.
xmlNode* find_classed_from(xmlNode* first, std::span<const ClassName> classes) {
    for (xmlNode* node = first; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string value = attribute(node, "class");
        for (const ClassName& c : classes)
            if (has_class(value, c.name, c.prefix)) return node;
        if (xmlNode* found = find_classed_from(node->children, classes)) return found;
    }
    return nullptr;
}

}  // namespace

xmlNode* find_classed(xmlNode* node, std::span<const ClassName> classes) {
    // Only the node's descendants are searched, never the node itself.
    return node == nullptr ? nullptr : find_classed_from(node->children, classes);
}

xmlNode* find_element(xmlNode* node, const char* name) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (is_element(child, name)) return child;
        if (xmlNode* found = find_element(child, name)) return found;
    }
    return nullptr;
}

xmlNode* find_element_with_text(xmlNode* node, const char* name) {
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        // An element of the name whose text is empty is passed over, but its descendants are still
        // searched.
        if (is_element(child, name) && !text_of(child).empty()) return child;
        if (xmlNode* found = find_element_with_text(child, name)) return found;
    }
    return nullptr;
}

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    // A missing attribute reads as an empty string.
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

Text text_of(xmlNode* node) {
    if (node == nullptr) return {};
    std::string raw;
    append_text(node, raw);
    std::string out;
    bool blank = false;
    size_t width = 1;
    // Each run of blanks becomes one space, and blanks at either end are dropped: "  a \n b "
    // gives "a b".
    for (size_t i = 0; i < raw.size(); i += width) {
        if (is_blank_at(raw, i, width)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += raw[i];
    }
    // libxml2 hands out well-formed UTF-8, which the fast converter takes as iconv would.
    Bytes converted;
    // Where the GB18030 conversion fails, the text goes through utf8_to_txt instead.
    if (utf8_to_gb18030(out, converted)) return Text(std::move(converted).take());
    return utf8_to_txt(out);
}

}  // namespace quenvar
