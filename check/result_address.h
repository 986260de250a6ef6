// A result's address and site name from what its block shows.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quenvar {

// The block's "mu" attribute where it names a real page, else its title's
// link, made absolute against the search host; "" for any other scheme.
Text entry_address(const std::string& mu, const std::string& link, std::string_view search_host);

// The site name the block shows, up to the first "/" of a shown address;
// where it shows none, the host of a real address (never of the search
// service's own redirect).
Text entry_site(const Text& shown, const Text& url, std::string_view search_host);

}  // namespace quenvar
