/*
 * Tests the layer that turns a segment into a fetched, judged result page. build_search_url and
 * the escaping functions shape the request, and http_get and http_request talk to a local
 * HttpTestServer. transcode_bytes and result_page_text turn a UTF-8 body into GB18030 text without
 * em tags, and fetch_search_result gives that text a PageStatus, with failure_reason naming any
 * failure. Verification is spotted both from redirect URLs and from page contents. Timeouts, size
 * limits, redirects and cookies are checked through HttpOptions against replies the server sends
 * in timed pieces.
 */
#include <gtest/gtest.h>

#include "check/page_retrieval.h"
#include "tests/support/hex.h"
#include "tests/support/http_test_server.h"
#include "tests/support/result_pages.h"

namespace quenvar {
namespace {

using namespace std::chrono_literals;
using testing::hex;
using testing::http_response;
using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;
using testing::to_hex;

using PageRetrieval = ::testing::Test;

// Every request gets the same raw reply, status line and headers included.
HttpTestServer::Handler always(std::string reply) {
    return [reply](const HttpTestRequest&) { return HttpTestReply(reply); };
}

TEST(BuildSearchUrl, HalfWidthSegmentBetweenTheFixedPieces) {
    struct Case {
        std::string segment;
        std::string url;
    };
    const Case cases[] = {
        {"", "http://www.baidu.com/s?wd=&rn=20&lm=0"},
        {hex("A3 C1 A3 C2 A3 C3 A3 B1 A3 B2 A3 B3"), "http://www.baidu.com/s?wd=ABC123&rn=20&lm=0"},
        {hex("D6 D0") + " a\r\nb",
         "http://www.baidu.com/s?wd=" + hex("D6 D0") + " a\r\nb&rn=20&lm=0"},
        {"a&b=c%d+e" + hex("A3 A3"), "http://www.baidu.com/s?wd=a&b=c%d+e#&rn=20&lm=0"},  // ＃ to #
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build_search_url(Text(c.segment)).str(), c.url) << to_hex(c.segment);
    }
    EXPECT_EQ(build_search_url(Text("x"), "127.0.0.1:8080").str(),
              "http://127.0.0.1:8080/s?wd=x&rn=20&lm=0");
}

// For a link ending in &rn=20&lm=0 after wd=, everything between wd= and that final tail is
// percent-encoded byte by byte, including # & + % = and blanks, while ~ - . _ are kept. In the
// third case the value is itself &rn=20&lm=0 and gets encoded. Any other link is cut at its first
// # and has its blanks escaped.
TEST(EncodeSearchLink, TheWholeQueryValueAsItsOwnBytes) {
    struct Case {
        std::string link;
        std::string encoded;
    };
    const Case cases[] = {
        {"http://h/s?wd=" + hex("D2 D2") + "#" + hex("BA C5") + "&rn=20&lm=0",
         "http://h/s?wd=%D2%D2%23%BA%C5&rn=20&lm=0"},
        {"http://h/s?wd=a&b+c%d=e f\r\n~-._&rn=20&lm=0",
         "http://h/s?wd=a%26b%2Bc%25d%3De%20f%0D%0A~-._&rn=20&lm=0"},
        {"http://h/s?wd=&rn=20&lm=0&rn=20&lm=0", "http://h/s?wd=%26rn%3D20%26lm%3D0&rn=20&lm=0"},
        {"http://127.0.0.1:8080/s?wd=&rn=20&lm=0", "http://127.0.0.1:8080/s?wd=&rn=20&lm=0"},
        // Any other link goes as it stands, cut at its fragment.
        {"http://h/other?q=a b#frag", "http://h/other?q=a%20b"},
        {"http://h/s?wd=a#b", "http://h/s?wd=a"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode_search_link(Text(c.link)), c.encoded) << c.link;
}

// Blanks, CR, LF, tab and bytes from 0x7F up are escaped, the ASCII punctuation is kept, and the
// target ends at the first #.
TEST(EscapeRequestTarget, EscapesOnlyWhatARequestLineCannotCarry) {
    EXPECT_EQ(escape_request_target("/s?wd=a b\r\n\t" + hex("D6 D0 7F")),
              "/s?wd=a%20b%0D%0A%09%D6%D0%7F");
    EXPECT_EQ(escape_request_target("/s?wd=&=%+~\\|^{}[]`\"'<>"), "/s?wd=&=%+~\\|^{}[]`\"'<>");
    EXPECT_EQ(escape_request_target("/s?wd=a#b&rn=20"), "/s?wd=a");
}

// The chunk is the announced length plus one (500 gives 501, 102399 gives 102400), capped at
// 102400 (200000 gives 102400). Empty, zero, negative or non-numeric lengths give 10240. Leading
// blanks and trailing junk are tolerated, so " 12abc" gives 13; a 31-digit length caps at 102400,
// while a 32-digit one falls back to 10240.
TEST(ReadChunkSize, FromTheAnnouncedLength) {
    struct Case {
        std::string content_length;
        int32_t chunk;
    };
    const Case cases[] = {
        {"", 10240},
        {"500", 501},
        {"200000", 102400},
        {"102399", 102400},
        {"0", 10240},
        {"-5", 10240},
        {" 12abc", 13},
        {"abc", 10240},
        {std::string(32, '1'), 10240},
        {std::string(31, '1'), 102400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_chunk_size(c.content_length), c.chunk) << c.content_length;
}

// The full-width hash turns into # in the URL, so tail after it never reaches the server.
TEST_F(PageRetrieval, SendsTheRequestAsAnOldBrowserDidAndNothingAfterTheHash) {
    HttpTestServer server(always(http_response(200, "ok")));
    const std::string segment = hex("D6 D0 CE C4") + " a\r\nb&c=d%e+f" + hex("A3 A3") + "tail";
    const Text url = build_search_url(Text(segment), server.host());

    EXPECT_EQ(http_get(url).str(), "ok");
    ASSERT_EQ(server.request_count(), 1u);
    const HttpTestRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.version, "HTTP/1.0");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    std::vector<std::string> names;
    for (const auto& header : request.headers) names.push_back(header.first);
    // Exactly these three headers, in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"Host", "User-Agent", "Accept"}));
    EXPECT_EQ(request.header("Accept"), "*/*");
    // Only blanks, line breaks and high bytes are escaped; the GBK bytes arrive intact.
    EXPECT_EQ(request.target, "/s?wd=%D6%D0%CE%C4%20a%0D%0Ab&c=d%e+f");
    // Unescaping the target gives back the GBK bytes of the URL up to the hash.
    EXPECT_EQ(request.decoded_target(), "/s?wd=" + hex("D6 D0 CE C4") + " a\r\nb&c=d%e+f");
}

// The 200000-byte body is larger than the 102400 chunk cap, and error statuses still hand back
// their body.
TEST_F(PageRetrieval, ReadsTheWholeBodyHoweverItIsFramed) {
    const std::string big(200000, 'x');
    struct Case {
        const char* name;
        std::string reply;
        std::string body;
    };
    const Case cases[] = {
        {"with Content-Length", http_response(200, "hello"), "hello"},
        {"until the connection closes", http_response(200, big, "", false), big},
        {"larger than a read chunk", http_response(200, big), big},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
         "world\r\n0\r\n\r\n",
         "hello world"},
        {"a 404 body", http_response(404, "not here"), "not here"},
        {"a 500 body", http_response(500, "broken"), "broken"},
    };
    for (const Case& c : cases) {
        HttpTestServer server(always(c.reply));
        EXPECT_EQ(http_get(Text(server.url("/s?wd=a"))).str(), c.body) << c.name;
    }
}

// The cookie set with Path=/jar on the redirect is sent with the request to /jar/next.
TEST_F(PageRetrieval, FollowsRedirectsAndKeepsCookiesInMemory) {
    HttpTestServer server([](const HttpTestRequest& request) -> HttpTestReply {
        if (request.target == "/jar/start") {
            return http_response(302, "",
                                 "Location: /jar/next?x=1\r\nSet-Cookie: seen=yes; Path=/jar\r\n");
        }
        if (request.target == "/jar/next?x=1") {
            return http_response(200, "arrived, cookie " + request.header("Cookie"));
        }
        return http_response(404, "");
    });
    EXPECT_EQ(http_get(Text(server.url("/jar/start"))).str(), "arrived, cookie seen=yes");

    HttpOptions options;
    // Declines any redirect whose URL contains next; the response then keeps the 302 and the
    // absolute target it would have followed.
    options.follow_redirect = [](std::string_view url) {
        return url.find("next") == std::string_view::npos;
    };
    const HttpResponse declined = http_request(Text(server.url("/jar/start")), options);
    EXPECT_EQ(declined.status, 302);
    EXPECT_EQ(declined.declined_redirect, server.url("/jar/next?x=1"));
    // Two requests from the followed call and one from the declined call.
    EXPECT_EQ(server.request_count(), 3u);  // the declined redirect was not requested
}

// An empty URL, a non-http scheme, no host, a 257-byte host and a 2048-byte path each come back as
// an empty body.
TEST_F(PageRetrieval, FailuresGiveNoBody) {
    EXPECT_TRUE(http_get(Text()).empty());
    EXPECT_TRUE(http_get(Text("ftp://127.0.0.1/s")).empty());
    EXPECT_TRUE(http_get(Text("http:///s")).empty());
    EXPECT_TRUE(http_get(Text("http://" + std::string(257, 'h') + "/s")).empty());
    EXPECT_TRUE(http_get(Text("http://127.0.0.1/" + std::string(2048, 'p'))).empty());

    const HttpResponse refused =
        http_request(Text("http://127.0.0.1:" + std::to_string(testing::unused_port()) + "/s"));
    // A refused connection is marked failed, not timed out.
    EXPECT_EQ(refused.outcome, HttpOutcome::failed);
    EXPECT_TRUE(refused.body.empty());
}

// The stall timeout measures silence: a server that never answers and one that stops partway
// through a body both time out with no body.
TEST_F(PageRetrieval, GivesUpOnAStalledServerOrAnOversizedBody) {
    HttpOptions options;
    options.stall_timeout = 300ms;

    HttpTestReply silent;
    silent.hang = true;
    HttpTestReply stops_midway("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst part");
    stops_midway.hang = true;
    for (const HttpTestReply& reply : {silent, stops_midway}) {
        HttpTestServer server([reply](const HttpTestRequest&) { return reply; });
        const HttpResponse response = http_request(Text(server.url("/s")), options);
        EXPECT_EQ(response.outcome, HttpOutcome::timed_out);
        EXPECT_TRUE(response.body.empty());
    }

    // Slow is not stalled: bytes that keep coming reset the clock.
    HttpTestReply slow("HTTP/1.0 200 OK\r\n\r\n");
    // Pieces 150 ms apart stay under the 300 ms stall timeout, so all four arrive.
    for (int i = 0; i < 4; ++i) slow.pieces.push_back({150ms, "part "});
    HttpTestServer slow_server([slow](const HttpTestRequest&) { return slow; });
    EXPECT_EQ(http_request(Text(slow_server.url("/s")), options).body.str(),
              "part part part part ");

    // A 5000-byte body over a 1000-byte limit is refused whole, not cut to the limit.
    options.max_body_bytes = 1000;
    HttpTestServer big(always(http_response(200, std::string(5000, 'x'))));
    const HttpResponse too_large = http_request(Text(big.url("/s")), options);
    EXPECT_EQ(too_large.outcome, HttpOutcome::too_large);
    EXPECT_TRUE(too_large.body.empty());
}

// Only 10 of the announced 100 bytes come before the close. http_get returns them, but
// fetch_search_result treats the short body as a failed connection instead of judging part of a
// page.
TEST_F(PageRetrieval, ABodyCutShortStandsAsFarAsItCame) {
    HttpTestServer server(always("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst part"));
    EXPECT_EQ(http_get(Text(server.url("/s"))).str(), "first part");
    EXPECT_EQ(fetch_search_result(Text(server.url("/s"))).status, PageStatus::connection_failed);
}

// All or nothing: invalid or cut-off UTF-8 gives empty output, as does an unknown character set.
// The two-byte input C3 80 takes four bytes in GB18030, so output can outgrow its input, and the
// thousand-fold case checks that growth across a long input.
TEST(TranscodeBytes, ConvertsAllOrNothing) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string gb18030;
    };
    std::string long_input, long_output;
    for (int i = 0; i < 1000; ++i) long_input += hex("C3 80"), long_output += hex("81 30 86 38");
    const Case cases[] = {
        {"Chinese", hex("E4 B8 AD E6 96 87"), hex("D6 D0 CE C4")},
        {"longer than its input", hex("C3 80"), hex("81 30 86 38")},
        {"grows many times", long_input, long_output},
        {"ASCII", "<html>", "<html>"},
        {"an invalid byte", hex("E4 B8 AD FF"), ""},
        {"an invalid byte at the start", hex("FF") + "abc", ""},
        {"cut off at the end", "abc" + hex("E4 B8"), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_hex(transcode_bytes(Bytes(c.utf8), Text("UTF-8"), Text("GB18030")).view()),
                  to_hex(c.gb18030))
            << c.name;
    }
    EXPECT_TRUE(transcode_bytes(Bytes(std::string_view("abc")), Text("UTF-8"), Text("NO-SUCH-SET"))
                    .empty());
}

// A URL counts when its host is wappass.baidu.com, passport.baidu.com or verify.baidu.com in any
// case and with any port, or when its path holds /static/captcha/ in any case on any host. The
// word in a query or fragment does not count, nor does a host that only begins with
// wappass.baidu.com.
TEST(Verification, RedirectsAndPagesOfTheHumanCheck) {
    for (const char* url :
         {"http://wappass.baidu.com/static/captcha/tuxing.html?x=1",
          "https://WAPPASS.baidu.com:443/", "https://passport.baidu.com/v2/?login",
          "http://verify.baidu.com/", "http://127.0.0.1:8080/static/Captcha/x"}) {
        EXPECT_TRUE(is_verification_url(url)) << url;
    }
    for (const char* url : {"http://www.baidu.com/s?wd=captcha", "http://www.baidu.com/#/captcha",
                            "http://wappass.baidu.com.example.org/", "http://www.baidu.com/"}) {
        EXPECT_FALSE(is_verification_url(url)) << url;
    }

    // A page holding the results element is a result page, even with the verification words in its
    // title or links to the captcha. Otherwise, the title in any case and with attributes, a
    // captcha bounce, mkdjump in any case, or the title beyond 64 KB each mark a verification
    // page; the words in the body alone do not.
    const std::string results = "<div id=\"content_left\">";
    struct Case {
        const char* name;
        std::string page;
        bool verification;
    };
    const Case cases[] = {
        {"the real page's shape", testing::verification_page(), true},
        {"the title in any case", "<html><TITLE lang=zh>百度安全验证</TITLE>", true},
        {"a bounce to the captcha", testing::captcha_bounce_page(), true},
        {"mkdjump alone", "<link href=\"/static/css/MKDJUMP_1.css\">", true},
        {"the title after 64 KB", std::string(70000, ' ') + "<title>百度安全验证</title>", true},
        {"the words outside the title", "<title>x</title><p>百度安全验证</p>", false},
        {"no title", "<html>no title</html>", false},
        {"a bounce to plain http", testing::not_https_bounce_page(), false},
        {"a result page echoing the words", "<title>百度安全验证_百度搜索</title>" + results,
         false},
        {"a result page with captcha links",
         results + "<a href=\"https://wappass.baidu.com/static/captcha/\">mkdjump</a>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_verification_page(utf8_to_txt(c.page)), c.verification) << c.name;
}

// The expectation converts to GB18030, then removes every <em> in one pass and every </em> in a
// second. So </<em>em> leaves </em> after the first pass and ends empty, while <e<em>m> leaves an
// <em> that neither pass removes.
TEST(ResultPageText, RemovesTheTagsAsTwoReplacementsWould) {
    const std::string zh = hex("E4 B8 AD");  // 中 in UTF-8
    const std::string pages[] = {
        "a<em>b</em>c",
        "</<em>em>",
        "<<em>/em>",
        "</e<em>m>",
        "</em<em>>",
        "</<em><em>em>",
        "<em><em>",
        "<e<em>m>",
        "time<em>x</em>",
        "<EM>b</EM>",
        "</em></em>",
        "<</em><em>/em>",
        zh + "<em>" + zh + "</em>" + zh,
        // Beyond the BMP: a four-byte code, and one that iconv writes in two bytes.
        hex("F0 A0 80 80") + "<em>" + hex("F0 A0 82 87") + "</em>",
        "<em",
        "",
        std::string("a\0<em>b", 7),
    };
    for (const std::string& page : pages) {
        const Text converted =
            bin_to_txt(transcode_bytes(Bytes(page), Text("UTF-8"), Text("GB18030")));
        const Text two_passes =
            txt_replace(txt_replace(converted, Text("<em>"), Text()), Text("</em>"), Text());
        EXPECT_EQ(result_page_text(Bytes(page)), two_passes) << page;
    }
}

TEST_F(PageRetrieval, APageThatArrivesInPiecesGivesTheTextOfTheWholeBody) {
    // Characters and tags around every place where the text is taken in
    // stretches of 64 KB; in the second page also a tag that only a second
    // pass would remove.
    const std::string zh = hex("E4 B8 AD");
    // The second tail only disappears through the second pass, and y<em leaves a partial tag at
    // each repeat.
    for (const std::string tail : {"y<em", "</<em>em>"}) {
        std::string body = "<div id=\"content_left\">";
        while (body.size() < 200'000) body += zh + "<em>" + zh + "x</em><em><em>" + tail;
        const std::string reply = http_response(200, body);
        HttpTestReply pieces;
        // Piece sizes follow size*7 % 65537 + 1, starting at 1 and ranging up to 65537 bytes, so
        // piece edges land at many offsets within the 64 KB stretches. Pieces starting at an
        // offset divisible by 3 wait 1 ms.
        for (size_t at = 0, size = 1; at < reply.size(); at += size, size = size * 7 % 65'537 + 1)
            pieces.pieces.push_back(
                {std::chrono::milliseconds(at % 3 == 0 ? 1 : 0), reply.substr(at, size)});
        HttpTestServer server([&](const HttpTestRequest&) { return pieces; });
        const Text converted =
            bin_to_txt(transcode_bytes(Bytes(body), Text("UTF-8"), Text("GB18030")));
        const Text two_passes =
            txt_replace(txt_replace(converted, Text("<em>"), Text()), Text("</em>"), Text());
        const SearchPage page = fetch_search_result(Text(server.url("/s")));
        ASSERT_EQ(page.status, PageStatus::ok) << tail;
        EXPECT_TRUE(page.text == two_passes) << tail;
    }
}

// In these cases an HTTP error wins over a results element, and the verification page wins over
// its 403. A body with no results element is not a result page, a non-UTF-8 body is an encoding
// failure, and a body over max_body_bytes is too large; only ok carries text.
TEST_F(PageRetrieval, ThePageAsTheCheckCountsInIt) {
    const std::string results = "<div id=\"content_left\">";
    struct Case {
        const char* name;
        std::string reply;
        PageStatus status;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"tags removed", http_response(200, results + "a<em>b</em>c"), PageStatus::ok,
         results + "abc", ""},
        {"case-sensitive removal", http_response(200, results + "<EM>b</EM>"), PageStatus::ok,
         results + "<EM>b</EM>", ""},
        {"converted to GB18030",
         http_response(200, results + hex("E4 B8 AD") + "<em>" + hex("E6 96 87") + "</em>"),
         PageStatus::ok, results + hex("D6 D0 CE C4"), ""},
        {"not UTF-8", http_response(200, results + hex("D6 D0")), PageStatus::not_utf8, "",
         "编码错误"},
        {"empty body", http_response(200, ""), PageStatus::not_result_page, "", "不是结果页"},
        {"no results' element", http_response(200, "a<em>b</em>c"), PageStatus::not_result_page, "",
         "不是结果页"},
        {"HTTP error", http_response(403, "forbidden"), PageStatus::http_error, "", "HTTP 403"},
        {"HTTP error with results", http_response(500, results), PageStatus::http_error, "",
         "HTTP 500"},
        {"verification with 403", http_response(403, testing::verification_page()),
         PageStatus::verification, "", "需要验证"},
        {"too large", http_response(200, results + std::string(2000, 'x')), PageStatus::too_large,
         "", "页面过大"},
    };
    HttpOptions options;
    options.max_body_bytes = 1000;
    for (const Case& c : cases) {
        HttpTestServer server(always(c.reply));
        const SearchPage page = fetch_search_result(Text(server.url("/s")), options);
        EXPECT_EQ(page.status, c.status) << c.name;
        EXPECT_EQ(to_hex(page.text.view()), to_hex(c.text)) << c.name;
        EXPECT_EQ(txt_to_utf8(failure_reason(page)), c.reason) << c.name;
        if (c.status == PageStatus::ok) {
            // fetch_search_page gives the same text as the ok result, without the status.
            EXPECT_EQ(fetch_search_page(Text(server.url("/s"))), page.text) << c.name;
        }
    }
    // A page that cannot be fetched is "" for the plain way in.
    const Text nowhere("http://127.0.0.1:" + std::to_string(testing::unused_port()) + "/s");
    EXPECT_EQ(fetch_search_page(nowhere), Text());
    EXPECT_EQ(txt_to_utf8(failure_reason(fetch_search_result(nowhere))), "连接失败");
}

// Unlike the stall timeout, the total timeout caps the whole request even though a byte arrives
// every 100 ms.
TEST_F(PageRetrieval, ARequestEndsInTimeHoweverSlowlyBytesCome) {
    HttpTestReply trickle("HTTP/1.0 200 OK\r\n\r\n");
    for (int i = 0; i < 600; ++i) trickle.pieces.push_back({100ms, "x"});  // a minute of bytes
    HttpTestServer slow([trickle](const HttpTestRequest&) { return trickle; });
    HttpOptions options;
    options.total_timeout = 500ms;
    EXPECT_EQ(http_request(Text(slow.url("/s")), options).outcome, HttpOutcome::timed_out);

    // The clock runs from the start, across redirects: two answers that each
    // come well within the limit still take too long together.
    HttpTestServer hops([&](const HttpTestRequest& request) {
        HttpTestReply late;
        const std::string reply = request.target == "/first"
                                      ? http_response(302, "", "Location: /second\r\n")
                                      : http_response(200, "done");
        // 800 ms per answer makes 1600 ms across both hops, against the 1000 ms limit.
        late.pieces.push_back({800ms, reply});
        return late;
    });
    options.total_timeout = 1000ms;
    EXPECT_EQ(http_request(Text(hops.url("/first")), options).outcome, HttpOutcome::timed_out);
}

}  // namespace
}  // namespace quenvar
