// Taking up a check after the service asked for verification: only the
// segments left over are searched, and the end is as if nothing had stopped it.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "check/check_run.h"
#include "tests/support/chinese_text.h"
#include "tests/support/http_test_server.h"
#include "tests/support/recording_listener.h"
#include "tests/support/result_pages.h"

namespace quenvar {
namespace {

using testing::HttpTestReply;
using testing::HttpTestRequest;
using testing::HttpTestServer;

// Each test builds its own server from service(), and the handler reads `blocking` and the fixture
// through the captured `this`, so the server must not outlive the fixture. Locals in the test body
// are destroyed first, which keeps this true. `blocking` is atomic because the test writes it
// between runs while the handler reads it.
struct Resume : ::testing::Test {
    // Five segments of twelve characters; the second and fourth copied.
    Resume() {
        // Sixty characters at twelve per segment gives 60 / 12 = 5 segments.
        inputs.article_text = Text(testing::chinese(0, 60));
        inputs.settings[Setting::segment_length] = Text("12");
    }

    // Verification from the third segment on while `blocking`, pages after.
    HttpTestServer::Handler service() {
        return [this](const HttpTestRequest& request) -> HttpTestReply {
            const std::string segment = request.query_value("wd");  // GB18030
            // Subtracting one char from another gives the same difference whether char is signed
            // or not, provided the byte is at least 0xA1. For example, a second byte of 0xA1 + 25
            // gives 25 / 12 = 2, which is taken as the third segment. A query shorter than two
            // bytes counts as number 0.
            const int number = static_cast<int>(segment.size() > 1 ? segment[1] - '\xA1' : 0) / 12;
            if (blocking && number >= 2)
                return testing::http_response(200, testing::verification_page());
            // Only numbers 1 and 3, the second and fourth segments, get a page with nine copies.
            // The rest get none.
            const int times = number == 1 || number == 3 ? 9 : 0;
            return testing::http_response(200,
                                          testing::page_with(txt_to_utf8(Text(segment)), times));
        };
    }

    // Fresh options are built on every call. A null `earlier` runs the whole check, and a summary
    // from a blocked run makes run_check take that check up. The listener's record is thrown away.
    CheckSummary run(const HttpTestServer& server, std::shared_ptr<const CheckSummary> earlier) {
        CheckOptions options;
        options.search_host = server.host();
        options.earlier = std::move(earlier);
        testing::RecordingListener listener;
        return run_check(inputs, listener, options);
    }

    testing::MemoryInputs inputs;
    std::atomic<bool> blocking{true};
};

TEST_F(Resume, OnlyTheSegmentsLeftOverAreSearchedAndTheEndIsTheSame) {
    HttpTestServer server(service());
    // The first two segments are answered and the third gets the verification page, so the run
    // stops after exactly three requests.
    const auto blocked = std::make_shared<const CheckSummary>(run(server, nullptr));
    ASSERT_TRUE(blocked->verification_asked);
    EXPECT_EQ(server.request_count(), 3u);

    blocking = false;
    // The resume is expected to send only three more requests and to end with no verification left
    // pending.
    const CheckSummary resumed = run(server, blocked);
    EXPECT_EQ(server.request_count(), 3u + 3u);  // the third, fourth and fifth only
    // A reference run with nothing blocked, used for the comparison below. Its requests come after
    // the count check, so they do not disturb it.
    const CheckSummary whole = run(server, nullptr);

    EXPECT_FALSE(resumed.verification_asked);
    ASSERT_EQ(resumed.results.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(resumed.results[i].outcome, whole.results[i].outcome) << i;
        EXPECT_EQ(resumed.results[i].highlights, whole.results[i].highlights) << i;
    }
    EXPECT_EQ(score_captions(resumed).percentage, score_captions(whole).percentage);
    EXPECT_EQ(score_captions(resumed).verdict, score_captions(whole).verdict);
    // Two of the five segments are copied, so 3 / 5 are original, which gives 60%.
    EXPECT_EQ(txt_to_utf8(score_captions(whole).percentage), "60%");
}

TEST_F(Resume, AnEditedArticleIsNotTakenUp) {
    HttpTestServer server(service());
    const auto blocked = std::make_shared<const CheckSummary>(run(server, nullptr));
    const size_t requests = server.request_count();
    // A different article under the same inputs is expected to be flagged as changed, with no
    // results and no new request to the service.
    inputs.article_text = Text(testing::chinese(1, 60));
    const CheckSummary resumed = run(server, blocked);
    EXPECT_TRUE(resumed.article_changed);
    EXPECT_TRUE(resumed.results.empty());
    EXPECT_EQ(server.request_count(), requests);
}

}  // namespace
}  // namespace quenvar
