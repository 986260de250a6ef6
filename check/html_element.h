// One element of a page read with libxml2's HTML parser, which takes broken
// markup as a browser would.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "check/result_entries.h"
#include "markup_scan.h"
#include "text/text.h"

namespace quenvar {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, DocFree>;

// How far read_element reads.
struct ReadUntil {
    bool start_tag_only = false;
    // Past the first element with one of these classes (or the end of the
    // element that opens the markup); empty: past the element that opens it.
    std::span<const ClassName> after_class;
    // The elements read put in a <div> of their own, for markup that opens
    // with several: the parser ends the document with its first root element.
    bool own_root = false;
};

// The markup (GB18030) from the element that opens it, read up to that element's end
// tag (or as `until` says), or the end of `markup` when it has none: the
// parser stops there, so an element costs its own bytes, never the rest of
// the page.
HtmlDoc read_element(std::string_view markup, ReadUntil until = {});

// The document's first element; null when it has none.
xmlNode* first_element(const HtmlDoc& doc);

// The first element below `node` (depth first) with one of `classes`; null when none.
xmlNode* find_classed(xmlNode* node, std::span<const ClassName> classes);

// The first element below `node` (depth first) that is `name`; null when none.
xmlNode* find_element(xmlNode* node, const char* name);
// The first element below `node` with text; null when none.
xmlNode* find_element_with_text(xmlNode* node, const char* name);
bool is_element(xmlNode* node, const char* name);

// An attribute's value with its character references resolved; "" when absent.
std::string attribute(xmlNode* node, const char* name);

// The text a reader sees, in the text model's code page: scripts and styles
// left out, blanks (no-break spaces too) run together into one, none at the ends.
Text text_of(xmlNode* node);

}  // namespace quenvar
