// The script that hands a page loaded again its snapshot: the page's own
// JSON, as a literal of plain ASCII (nothing in it can end the statement or
// run as code), or nothing when what the page gave is not JSON.
#include <gtest/gtest.h>

#include <string>

#include "app/view/page_rest.h"

namespace {

using strikeloom::app::resume_script;

TEST(ResumeScript, HandsOverTheSnapshotAsPlainJson) {
    struct Case {
        const char* snapshot;
        const char* script;
    };
    const Case cases[] = {
        {R"({"tab":"zones","pinned":true,"scroll":12})",
         R"(window.strikeloomResume = {"pinned":true,"scroll":12,"tab":"zones"};)"},
        {R"({"inputs":{"rateText":"12.\u2028"}})", R"(window.strikeloomResume = {"inputs":{"rateText":"12.\u2028"}};)"},
        {R"({"tab":"</script><script>alert(1)//"})",
         R"(window.strikeloomResume = {"tab":"</script><script>alert(1)//"};)"},
        {"{\"tab\":\"\xe2\x80\xa8\"}", R"(window.strikeloomResume = {"tab":"\u2028"};)"},
        {"", ""},
        {"{\"tab\":", ""},
        {"alert(1)", ""},
        {"{} ; alert(1)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resume_script(c.snapshot), c.script) << c.snapshot;
    }
}

}  // namespace
