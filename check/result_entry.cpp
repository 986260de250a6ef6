// Reading one result block: its start tag, then its heading, snippet and site
// in one read that ends with the site. A block of today's layout is mostly the
// data it repeats in a comment and the markup of its buttons; the parser
// reads only the stretch a result's fields stand in.
#include <array>

#include "check/result_entries.h"
#include "html_element.h"
#include "markup_scan.h"
#include "result_address.h"

namespace quenvar {

namespace {

// The snippet: c-abstract until 2020, content-right_… in 2022, summary-text_… in 2026.
constexpr std::array<ClassName, 3> snippet_classes = {
    {{"c-abstract", false}, {"content-right_", true}, {"summary-text_", true}}};
// The site's name: c-showurl until 2020, siteLink_… in 2022, cosc-source-text… after.
constexpr std::array<ClassName, 3> site_classes = {
    {{"c-showurl", false}, {"siteLink_", true}, {"cosc-source-text", true}}};

// A card without a heading is titled by its first link with text.
HtmlDoc read_first_titled_link(std::string_view block) {
    constexpr int tries = 8;
    size_t at = find_bytes(block, "<a ");
    for (int i = 0; i < tries && at != std::string_view::npos; ++i) {
        HtmlDoc link = read_element(block.substr(at));
        if (!text_of(first_element(link)).empty()) return link;
        at = find_bytes(block, "<a ", at + 3);
    }
    return nullptr;
}

HtmlDoc read_classed(std::string_view block, std::span<const ClassName> classes) {
    const size_t at = find_class_tag(block, classes);
    return at == std::string_view::npos ? nullptr : read_element(block.substr(at));
}

// The block's start tag and the elements its fields stand in. Until 2020 the
// heading follows the start tag, and one read from the block's start takes
// both; later layouts put a long comment between them, which is skipped.
struct BlockReads {
    HtmlDoc start, fields;
    xmlNode* block = nullptr;        // its start tag's element
    xmlNode* fields_root = nullptr;  // what the heading, snippet and site stand below
};

BlockReads read_block(std::string_view markup, bool organic) {
    // Every layout puts the snippet after the heading and the site after the
    // snippet, all within a few kilobytes. Cards seldom name a site and hold
    // long lists of their own: their fields are looked for in less.
    const size_t stretch = organic ? 16 << 10 : 4 << 10;
    constexpr size_t near = 2 << 10;
    BlockReads reads;
    const size_t heading = find_bytes(markup, "<h3");
    if (heading < near) {
        reads.start =
            read_element(markup.substr(0, heading + stretch),
                         {.start_tag_only = false, .after_class = site_classes, .own_root = false});
        reads.block = reads.fields_root = first_element(reads.start);
        return reads;
    }
    reads.start =
        read_element(markup, {.start_tag_only = true, .after_class = {}, .own_root = false});
    reads.block = first_element(reads.start);
    if (heading == std::string_view::npos) return reads;
    reads.fields =
        read_element(markup.substr(heading, stretch),
                     {.start_tag_only = false, .after_class = site_classes, .own_root = true});
    reads.fields_root = first_element(reads.fields);
    return reads;
}

}  // namespace

std::optional<ResultEntry> read_result_block(std::string_view markup,
                                             std::string_view search_host) {
    // Whether the start tag marks a card, before the parser reads it.
    constexpr std::array<ClassName, 1> card = {{{"result-op", false}}};
    const bool organic = find_class_tag(markup.substr(0, 2 << 10), card) != 0;
    BlockReads reads = read_block(markup, organic);
    xmlNode* block = reads.block;
    if (block == nullptr || !has_class(attribute(block, "class"), "c-container"))
        return std::nullopt;

    ResultEntry entry;
    entry.organic = !has_class(attribute(block, "class"), "result-op");
    HtmlDoc title_doc, snippet_doc, site_doc;
    xmlNode *title = nullptr, *snippet = nullptr, *site = nullptr;
    if (reads.fields_root != nullptr) {
        title = find_element(reads.fields_root, "h3");
        snippet = find_classed(reads.fields_root, snippet_classes);
        site = find_classed(reads.fields_root, site_classes);
    } else {
        title_doc = read_first_titled_link(markup);
        title = first_element(title_doc);
        snippet_doc = read_classed(markup, snippet_classes);
        snippet = first_element(snippet_doc);
        site_doc = read_classed(markup, site_classes);
        site = first_element(site_doc);
    }
    entry.title = text_of(title);
    xmlNode* link = title == nullptr || is_element(title, "a") ? title : find_element(title, "a");
    entry.url =
        entry_address(attribute(block, "mu"), link ? attribute(link, "href") : "", search_host);
    entry.snippet = text_of(snippet);
    entry.site = entry_site(text_of(site), entry.url, search_host);
    return entry;
}

}  // namespace quenvar
