// The scripting RegExp object's behaviour on Boost.Regex over UTF-16 units.
//
// Each UTF-16 unit of a text becomes one wchar_t, surrogates included, so the
// engine sees exactly the characters the scripting object saw and every index
// counts units.
#include "script_regex/script_regex.h"

#include <boost/regex.hpp>

#include <bitset>
#include <locale>
#include <map>
#include <mutex>
#include <vector>

namespace quenvar {

namespace {

// A default Span has matched false and stands for a group that took no part in its match.
struct Span {
    int32_t first = 0;  // unit index in the subject
    int32_t length = 0;
    bool matched = false;
};

std::wstring widen(std::u16string_view units) {
    return std::wstring(units.begin(), units.end());
}

// Each wide character is cut back to 16 bits; the values passed in come from UTF-16 units, so none
// is changed by this.
std::u16string narrow(std::wstring_view wide) {
    std::u16string units(wide.size(), u'\0');
    for (size_t i = 0; i < wide.size(); ++i) units[i] = static_cast<char16_t>(wide[i]);
    return units;
}

// Which units a pattern matches when the whole pattern is one character class
// ("[^\x20-\x7f]", "\s"): such a pattern matches single units regardless of
// their neighbours, so a table answers it far faster than a search per unit.
using UnitClass = std::bitset<0x10000>;

// A quick syntactic screen, which build_unit_class then confirms. For "[^\x20-\x7f]": the "^" is
// skipped, each backslash skips the character after it, and the first unescaped "]" is the last
// unit, so the result is true. "[a]b" fails because its "]" is not last. "[]]" passes because a
// leading "]" is a member. "[:alpha:]" and similar forms are skipped up to their closing ":]".
bool looks_like_one_class(std::u16string_view p) {
    static constexpr std::u16string_view escapes[] = {u"\\s", u"\\S", u"\\d",
                                                      u"\\D", u"\\w", u"\\W"};
    for (std::u16string_view e : escapes) {
        if (p == e) return true;
    }
    if (p.size() < 3 || p.front() != u'[') return false;
    size_t i = 1;
    if (p[i] == u'^') ++i;
    if (i < p.size() && p[i] == u']') ++i;  // a leading ] is a member
    for (; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[' && i + 1 < p.size() &&
                   (p[i + 1] == u':' || p[i + 1] == u'=' || p[i + 1] == u'.')) {
            const char16_t kind = p[i + 1];
            const size_t close = p.find(std::u16string{kind, u']'}, i + 2);
            if (close == std::u16string_view::npos) return false;
            i = close + 1;
        } else if (p[i] == u']') {
            return i + 1 == p.size();
        }
    }
    return false;
}

// Searches a string holding every unit from 0 to 0xFFFF once, in order, so each match's position
// equals the unit it matched. Any match longer than one unit, or any engine exception, gives
// nullptr and the pattern is searched normally.
std::shared_ptr<const UnitClass> build_unit_class(const boost::wregex& regex,
                                                  boost::match_flag_type flags) {
    std::wstring every_unit(0x10000, L'\0');
    for (size_t u = 0; u < every_unit.size(); ++u) every_unit[u] = static_cast<wchar_t>(u);
    auto members = std::make_shared<UnitClass>();
    try {
        for (boost::wsregex_iterator it(every_unit.begin(), every_unit.end(), regex, flags), end;
             it != end; ++it) {
            // Anything but single units means it was not one class after all.
            if ((*it)[0].length() != 1) return nullptr;
            members->set(static_cast<size_t>(it->position()));
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    return members;
}

// The tables live for the program's run; the system only ever uses two.
std::shared_ptr<const UnitClass> unit_class_for(const std::u16string& pattern, bool ignore_case,
                                                const boost::wregex& regex,
                                                boost::match_flag_type flags) {
    // The cache is keyed on pattern and case mode, and the mutex serializes both lookup and
    // building.
    if (!looks_like_one_class(pattern)) return nullptr;
    static std::mutex mutex;
    static auto* tables =
        new std::map<std::pair<std::u16string, bool>, std::shared_ptr<const UnitClass>>;
    const std::lock_guard lock(mutex);
    auto& table = (*tables)[{pattern, ignore_case}];
    // Indexing inserts the key before the size check, so tables are built only while the map holds
    // at most 16 keys; a later new pattern gets nullptr and the normal search.
    if (table == nullptr && tables->size() <= 16) table = build_unit_class(regex, flags);
    return table;
}

// A byte of 0x80 or more is treated as the start of a two-byte character when stepping through the
// subject.
bool is_lead(char byte) {
    return static_cast<unsigned char>(byte) >= 0x80;
}

char fold_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

}  // namespace

// The regex is set only when the pattern compiled; unit_class is non-null only when the pattern
// was confirmed to be one character class.
struct ScriptRegex::Expression {
    Text pattern;
    bool ignore_case = true;
    bool multiline = true;
    bool global = true;
    std::optional<boost::wregex> regex;  // none when the pattern does not compile
    std::shared_ptr<const UnitClass> unit_class;

    boost::match_flag_type match_flags() const {
        // "." stops at line breaks, and ^ and $ only see line breaks in multi-line mode.
        boost::match_flag_type flags = boost::match_default | boost::match_not_dot_newline;
        if (!multiline) flags |= boost::match_single_line;
        return flags;
    }
};

// For a pattern of several matches, whole holds one span per match. Group g of match m is at
// groups[m * group_count + g - 1]; for example, with two groups, group 1 of the third match is
// groups[4].
struct ScriptRegex::Matches {
    std::u16string subject;
    std::vector<Span> whole;
    std::vector<Span> groups;  // group_count spans per match, one match after another
    size_t group_count = 0;
    // A one-class pattern's matches are the subject's member units: they are
    // counted at once and indexed only when a caller asks for one by number.
    std::shared_ptr<const UnitClass> members;
    size_t member_count = 0;
    mutable std::once_flag indexed;
    mutable std::vector<int32_t> member_index;

    size_t size() const { return members != nullptr ? member_count : whole.size(); }
    // Expects i < size(). On the class path the positions of member units are built once, on first
    // use, under call_once, so copies sharing these Matches can read them from several threads.
    // Building stops after member_count entries, which is 1 for a non-global pattern, so only the
    // first member is indexed.
    Span match(size_t i) const {
        if (members == nullptr) return whole[i];
        std::call_once(indexed, [this] {
            member_index.reserve(member_count);
            for (size_t u = 0; u < subject.size() && member_index.size() < member_count; ++u) {
                if (members->test(subject[u])) member_index.push_back(static_cast<int32_t>(u));
            }
        });
        return Span{member_index[i], 1, true};
    }

    std::u16string_view units(const Span& span) const {
        return std::u16string_view(subject).substr(static_cast<size_t>(span.first),
                                                   static_cast<size_t>(span.length));
    }
};

ScriptRegex::ScriptRegex() = default;
ScriptRegex::~ScriptRegex() = default;
ScriptRegex::ScriptRegex(ScriptRegex&&) noexcept = default;
ScriptRegex& ScriptRegex::operator=(ScriptRegex&&) noexcept = default;

namespace {

// An absent case_sensitive means case-insensitive, and an absent multiline or global means true.
// The regex is moved into the expression before unit_class_for runs, because the table is built
// from that stored regex.
std::shared_ptr<ScriptRegex::Expression> compile(const Text& pattern,
                                                 std::optional<bool> case_sensitive,
                                                 std::optional<bool> multiline,
                                                 std::optional<bool> global) {
    auto expression = std::make_shared<ScriptRegex::Expression>();
    expression->pattern = pattern;
    expression->ignore_case = !case_sensitive.value_or(false);
    expression->multiline = multiline.value_or(true);
    expression->global = global.value_or(true);
    const std::u16string pattern_units = txt_to_utf16(pattern);
    try {
        boost::wregex regex;
        // The classic locale keeps classes and case folding to ASCII, as the
        // scripting object's \s and \w were.
        regex.imbue(std::locale::classic());
        regex.assign(widen(pattern_units),
                     boost::regex::perl |
                         (expression->ignore_case ? boost::regex::icase : boost::regex::normal));
        expression->regex = std::move(regex);
        expression->unit_class = unit_class_for(pattern_units, expression->ignore_case,
                                                *expression->regex, expression->match_flags());
    } catch (const std::exception&) {
        // An invalid pattern: the object exists, but it delivers no matches.
    }
    return expression;
}

// Hands every match of the engine's search to `found`; false when the engine
// gave up, which leaves no match collection.
template <typename Found>
bool search_units(const ScriptRegex::Expression& e, std::u16string_view units, Found&& found) {
    const std::wstring wide = widen(units);
    try {
        for (boost::wsregex_iterator it(wide.begin(), wide.end(), *e.regex, e.match_flags()), end;
             it != end; ++it) {
            found(*it);
            if (!e.global) break;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

bool ScriptRegex::execute(const Text& pattern, const Text& subject,
                          std::optional<bool> case_sensitive, std::optional<bool> multiline,
                          std::optional<bool> global) {
    // The old matches are dropped and the new subject stored before the compile result is checked,
    // so after a failed execute pattern() reports the new pattern and match_count() is 0.
    const auto expression = compile(pattern, case_sensitive, multiline, global);
    expression_ = expression;
    matches_.reset();
    subject_ = subject;
    if (!expression->regex) return false;

    auto matches = std::make_shared<Matches>();
    matches->subject = txt_to_utf16(subject);
    const std::u16string& units = matches->subject;
    if (const UnitClass* members = expression->unit_class.get()) {
        matches->members = expression->unit_class;
        // Counting member units is the whole search; positions are indexed later only if a match
        // is asked for by number.
        for (const char16_t unit : units) matches->member_count += members->test(unit);
        if (!expression->global) matches->member_count = std::min<size_t>(matches->member_count, 1);
    } else {
        matches->group_count = expression->regex->mark_count();
        const bool complete = search_units(*expression, units, [&](const boost::wsmatch& m) {
            const auto span = [&](size_t group) {
                return m[group].matched ? Span{static_cast<int32_t>(m.position(group)),
                                               static_cast<int32_t>(m.length(group)), true}
                                        : Span{};
            };
            matches->whole.push_back(span(0));
            for (size_t g = 1; g <= matches->group_count; ++g) matches->groups.push_back(span(g));
        });
        // When the engine gives up, any matches already collected are discarded with the local
        // Matches, leaving matches_ empty.
        if (!complete) return false;
    }
    matches_ = std::move(matches);
    return true;
}

std::vector<ScriptRegex::UnitSpan> ScriptRegex::find_in_units(const Text& pattern,
                                                              std::u16string_view units,
                                                              std::optional<bool> case_sensitive,
                                                              std::optional<bool> multiline,
                                                              std::optional<bool> global) {
    const auto expression = compile(pattern, case_sensitive, multiline, global);
    std::vector<UnitSpan> spans;
    if (!expression->regex) return spans;
    if (const UnitClass* members = expression->unit_class.get()) {
        // Counting first lets one reservation cover all spans, which the loop then fills in order.
        size_t count = 0;  // one allocation for a long subject's many matches
        for (const char16_t unit : units) count += members->test(unit);
        spans.reserve(expression->global ? count : std::min<size_t>(count, 1));
        for (size_t u = 0; u < units.size(); ++u) {
            if (!members->test(units[u])) continue;
            spans.push_back({static_cast<int32_t>(u), 1});
            if (!expression->global) break;
        }
        return spans;
    }
    const bool complete = search_units(*expression, units, [&](const boost::wsmatch& m) {
        spans.push_back({static_cast<int32_t>(m.position()), static_cast<int32_t>(m.length())});
    });
    // Spans found before the engine gave up are cleared, so a caller gets all matches or none.
    if (!complete) spans.clear();
    return spans;
}

Text ScriptRegex::pattern() const {
    return expression_ ? expression_->pattern : Text();
}

// Converts the kept subject again rather than using the stored matches, so it works even when the
// last search gave no collection. The class fast path applies only when the replacement has no
// "$": with pattern "\s", non-global, replacement "_" and subject "a b c", it gives "a_b c".
// Everything else goes to regex_replace, and any exception gives "".
Text ScriptRegex::replace(const Text& replacement) const {
    if (!expression_ || !expression_->regex) return {};
    const Expression& e = *expression_;
    const std::u16string subject = txt_to_utf16(subject_);
    const std::u16string with = txt_to_utf16(replacement);
    if (e.unit_class && with.find(u'$') == std::u16string::npos) {
        std::u16string out;
        out.reserve(subject.size());
        bool replaced = false;
        for (const char16_t unit : subject) {
            if (e.unit_class->test(unit) && (e.global || !replaced)) {
                out += with;
                replaced = true;
            } else {
                out.push_back(unit);
            }
        }
        return utf16_to_txt(out);
    }
    try {
        boost::match_flag_type flags = e.match_flags() | boost::format_default;
        if (!e.global) flags |= boost::format_first_only;
        return utf16_to_txt(
            narrow(boost::regex_replace(widen(subject), *e.regex, widen(with), flags)));
    } catch (const std::exception&) {
        return {};
    }
}

int32_t ScriptRegex::match_count() const {
    return matches_ ? static_cast<int32_t>(matches_->size()) : 0;
}

std::u16string_view ScriptRegex::match_units(int32_t index) const {
    if (index < 1 || index > match_count()) return {};
    // Index is 1-based, so it is shifted to the 0-based slot.
    return matches_->units(matches_->match(static_cast<size_t>(index - 1)));
}

Text ScriptRegex::match_text(int32_t index) const {
    return utf16_to_txt(match_units(index));
}

Text ScriptRegex::match_text(int32_t index, int32_t& position, bool want_position) const {
    const Text text = match_text(index);
    if (want_position) {
        const bool found = index >= 1 && index <= match_count();
        const int32_t first = found ? matches_->match(static_cast<size_t>(index - 1)).first : 0;
        // With no expression object its IgnoreCase reads as "", which is not "0".
        const bool ignore_case = expression_ ? expression_->ignore_case : true;
        // The 1-based byte position is turned into a 0-based offset. An index out of range
        // searches for "" from the start, which gives 0 for a non-empty subject.
        position = locate_from_unit(subject_, text, first, ignore_case) - 1;
    }
    return text;
}

Text ScriptRegex::submatch_text(int32_t match_index, int32_t submatch_index, int32_t& position,
                                bool want_position) const {
    Text text;
    int32_t first = 0;
    if (match_index >= 1 && match_index <= match_count()) {
        const size_t m = static_cast<size_t>(match_index - 1);
        first = matches_->match(m).first;
        // Group indices run from 1 to group_count; outside that range, or for an unmatched group,
        // the text stays empty while the position is still sought from the match's first unit.
        if (submatch_index >= 1 && static_cast<size_t>(submatch_index) <= matches_->group_count) {
            const Span& group =
                matches_
                    ->groups[m * matches_->group_count + static_cast<size_t>(submatch_index - 1)];
            if (group.matched) text = utf16_to_txt(matches_->units(group));
        }
    }
    if (want_position) {
        const bool ignore_case = expression_ ? expression_->ignore_case : true;
        position = locate_from_unit(subject_, text, first, ignore_case) - 1;
    }
    return text;
}

int32_t ScriptRegex::submatch_count() const {
    // On the class path group_count stays 0, so one-class patterns report no groups.
    return match_count() > 0 ? static_cast<int32_t>(matches_->group_count) : 0;
}

// The expression and matches are shared through shared_ptr to const data; only the lazily built
// member index changes, and call_once guards it.
ScriptRegex ScriptRegex::copy() const {
    ScriptRegex twin;
    twin.expression_ = expression_;
    twin.matches_ = matches_;
    twin.subject_ = subject_;
    return twin;
}

void ScriptRegex::destroy() {
    expression_.reset();
    subject_ = Text();
    matches_.reset();
}

// A unit index never exceeds the byte offset of the same character, so starting one byte earlier
// cannot pass the match. Example: subject bytes a, b, one two-byte character, c; "c" is unit 3.
// The search starts at byte 2, the lead byte fails to compare and steps 2 to byte 4, where "c"
// matches, and the result is 5.
int32_t locate_from_unit(const Text& subject, const Text& needle, int32_t first_unit,
                         bool ignore_case) {
    const std::string_view s = subject.view();
    const std::string_view n = needle.view();
    const size_t start = first_unit - 1 < 0 ? 0 : static_cast<size_t>(first_unit - 1);
    if (start >= s.size()) return -1;  // nothing remains to search
    if (n.empty()) return 1;
    const auto equal_at = [&](size_t at) {
        for (size_t k = 0; k < n.size(); ++k) {
            const char a = s[at + k], b = n[k];
            if (ignore_case ? fold_ascii(a) != fold_ascii(b) : a != b) return false;
        }
        return true;
    };
    // Steps by characters from `start`, whatever byte stands there.
    for (size_t i = start; i < s.size();) {
        // The length check comes first so equal_at never reads past the subject's end.
        if (s.size() - i >= n.size() && equal_at(i)) return static_cast<int32_t>(i + 1);
        if (is_lead(s[i])) {
            if (i + 1 == s.size()) return -1;  // a lone lead byte ends the search
            i += 2;
        } else {
            i += 1;
        }
    }
    return -1;
}

}  // namespace quenvar
