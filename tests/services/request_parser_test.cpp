/*
 * Feeds byte strings to a RequestParser and checks the outcome, the bytes consumed and the request
 * it built. Each parse() call gets the request from its first byte, so after NeedMore the same
 * bytes come back with more behind them. After Done, consumed() tells where the next request
 * starts and reset() readies the parser for it. The last test leaves the parser aside and checks
 * the query and path decoders on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_parser.hpp"

namespace kb::services {
namespace {

using Outcome = RequestParser::Outcome;

// Content-Length is exactly the 11 bytes of "hello=world", so a prefix that lacks even the last
// byte must give NeedMore.
const std::string kPost =
    "POST /anonleader/v2.php?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 11\r\n\r\nhello=world";

TEST(HttpParser, ARequestSplitAnywhereIsReadWhole) {
  // The cut stops one short of the full size, because the full request would give Done on the
  // first call.
  for (std::size_t cut = 1; cut < kPost.size(); ++cut) {
    RequestParser parser({});
    ASSERT_EQ(parser.parse(std::string_view(kPost).substr(0, cut)), Outcome::NeedMore) << "cut at " << cut;
    // The whole request is passed again, not just the part after the cut; the parser must not
    // count the earlier bytes twice.
    ASSERT_EQ(parser.parse(kPost), Outcome::Done) << "cut at " << cut;
    EXPECT_EQ(parser.consumed(), kPost.size());
    const HttpRequest& request = parser.request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/anonleader/v2.php");
    EXPECT_EQ(request.body, "hello=world");
    // Header names match in any case: sent as "Host", found as "host" and "HOST". The pointer is
    // null for a missing header, hence the ASSERT before it is dereferenced.
    ASSERT_NE(request.header("host"), nullptr);
    EXPECT_EQ(*request.header("HOST"), "h");
    ASSERT_NE(request.param("x"), nullptr);
  }
  // Dripped a byte at a time, as a slow client sends it.
  RequestParser parser({});
  // One parser lives through the whole loop here, so whatever it keeps between calls has to
  // survive many NeedMore answers in a row.
  for (std::size_t n = 1; n < kPost.size(); ++n) {
    ASSERT_EQ(parser.parse(std::string_view(kPost).substr(0, n)), Outcome::NeedMore) << n;
  }
  EXPECT_EQ(parser.parse(kPost), Outcome::Done);
}

TEST(HttpParser, PipelinedRequestsAreTakenOneAtATime) {
  const std::string get = "GET /ping HTTP/1.1\r\n\r\n";
  // The two chunks of 5 and 6 bytes join into "hello world". The extension and the trailer stay
  // out of the body but must count as consumed, or the GET that follows would be read from the
  // wrong byte.
  const std::string chunked =
      "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
      "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nTrailer: x\r\n\r\n";
  const std::string bytes = get + kPost + chunked + get;
  std::string_view rest = bytes;
  std::vector<std::string> bodies;
  RequestParser parser({});
  // The body is copied and consumed() is read before reset(), which clears the way for the next
  // request. A result other than Done leaves the test through the ASSERT, so the loop cannot spin
  // on bytes that are never removed.
  while (!rest.empty()) {
    ASSERT_EQ(parser.parse(rest), Outcome::Done) << rest;
    bodies.push_back(parser.request().body);
    rest.remove_prefix(parser.consumed());
    parser.reset();
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"", "hello=world", "hello world", ""}));

  // Chunks split anywhere too.
  for (std::size_t cut = 1; cut < chunked.size(); ++cut) {
    RequestParser split({});
    ASSERT_EQ(split.parse(std::string_view(chunked).substr(0, cut)), Outcome::NeedMore) << cut;
    ASSERT_EQ(split.parse(chunked), Outcome::Done) << cut;
    EXPECT_EQ(split.request().body, "hello world");
  }
}

TEST(HttpParser, MalformedOversizedAndAmbiguousRequestsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    Outcome outcome;
    // Compared only for Malformed rows; the 0 in the BodyTooLarge rows is never looked at.
    int status;
  };
  // The overlong lines are built from these limits and follow a changed default. The body cases
  // use fixed numbers and hold only while the default body limit is below 4097.
  const RequestParser::Limits limits{};
  // Refusal must not wait for the rest of the input: the long request line has no line end, and
  // the oversized bodies are refused from their declared size. In the chunked case 0x800 + 0x801
  // is 2048 + 2049 = 4097 bytes, and the second chunk's data is never sent.
  const std::vector<Case> cases = {
      {"bare LF", "GET /ping HTTP/1.1\nHost: x\n\n", Outcome::Malformed, 400},
      {"bare LF in a header", "GET /ping HTTP/1.1\r\nA: b\nc\r\n\r\n", Outcome::Malformed, 400},
      {"unknown method", "FOO /ping HTTP/1.1\r\n\r\n", Outcome::Malformed, 400},
      {"HTTP/2.0", "GET /ping HTTP/2.0\r\n\r\n", Outcome::Malformed, 400},
      {"no version", "GET /ping\r\n\r\n", Outcome::Malformed, 400},
      {"space in target", "GET /a b HTTP/1.1\r\n\r\n", Outcome::Malformed, 400},
      {"control in target", "GET /a\x01 HTTP/1.1\r\n\r\n", Outcome::Malformed, 400},
      {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", Outcome::Malformed, 400},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", Outcome::Malformed, 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Outcome::Malformed, 400},
      {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
       Outcome::Malformed, 400},
      {"length and chunks",
       "POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       Outcome::Malformed, 400},
      {"unknown coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", Outcome::Malformed, 400},
      {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", Outcome::Malformed, 400},
      {"chunk without its CRLF",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", Outcome::Malformed, 400},
      {"request line too long", "GET /" + std::string(limits.maxLine, 'a'), Outcome::Malformed, 414},
      {"header line too long", "GET / HTTP/1.1\r\nX: " + std::string(limits.maxLine, 'a') + "\r\n\r\n",
       Outcome::Malformed, 400},
      {"head too long", "GET / HTTP/1.1\r\n" + std::string(limits.maxHead, 'a'), Outcome::Malformed, 400},
      {"length over the limit", "POST / HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", Outcome::BodyTooLarge, 0},
      {"chunks over the limit",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(0x800, 'a') +
           "\r\n801\r\n",
       Outcome::BodyTooLarge, 0},
  };
  for (const Case& c : cases) {
    RequestParser parser(limits);
    EXPECT_EQ(parser.parse(c.bytes), c.outcome) << c.name;
    if (c.outcome == Outcome::Malformed) {
      EXPECT_EQ(parser.errorStatus(), c.status) << c.name;
    }
  }
}

TEST(HttpParser, FramingThatIsFineIsKept) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string body;
    int minorVersion;
  };
  // Repeated lengths are accepted when they agree, while the differing pair in the test above is
  // refused. A POST without a length is complete at the blank line, with an empty body.
  const std::vector<Case> cases = {
      {"no length: no body", "POST / HTTP/1.1\r\n\r\n", "", 1},
      {"the same length twice", "POST / HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab", "ab", 1},
      {"a line without a colon is skipped", "GET / HTTP/1.1\r\nHost x\r\n\r\n", "", 1},
      {"HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", "", 0},
      {"chunked in capitals", "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "ab", 1},
  };
  for (const Case& c : cases) {
    RequestParser parser({});
    ASSERT_EQ(parser.parse(c.bytes), Outcome::Done) << c.name;
    // Nothing may be left over, since on a kept connection it would be taken for the start of the
    // next request.
    EXPECT_EQ(parser.consumed(), c.bytes.size()) << c.name;
    EXPECT_EQ(parser.request().body, c.body) << c.name;
    EXPECT_EQ(parser.request().minorVersion, c.minorVersion) << c.name;
  }
}

TEST(HttpParser, ContinueIsAwaitedOnlyWhileTheBodyIs) {
  const std::string head = "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
  RequestParser parser({});
  // Ten bytes end inside the request line, at "POST / HTT", so the Expect header has not been
  // seen. The string is a temporary, so the parser cannot rely on earlier bytes staying at the
  // same address.
  EXPECT_EQ(parser.parse(head.substr(0, 10)), Outcome::NeedMore);
  EXPECT_FALSE(parser.awaitsContinue());
  EXPECT_EQ(parser.parse(head), Outcome::NeedMore);
  EXPECT_TRUE(parser.awaitsContinue());
  // With the body complete there is nothing left to invite, so the flag must drop.
  EXPECT_EQ(parser.parse(head + "ab"), Outcome::Done);
  EXPECT_FALSE(parser.awaitsContinue());
}

TEST(HttpParser, TargetsAndQueriesDecodeAsBefore) {
  struct Case {
    std::string query;
    HttpFields fields;
  };
  // Broken escapes stay as they are, and %u00e9 becomes the two UTF-8 bytes C3 A9. In "a=b=c" the
  // value is what follows the last '=', a piece with an empty name turns its value into the name,
  // and a repeated name keeps both entries.
  const std::vector<Case> cases = {
      {"property=a+b%20c", {{"property", "a b c"}}},
      {"p=%u0041%u00e9", {{"p", "A\xC3\xA9"}}},
      {"p=%zz%4", {{"p", "%zz%4"}}},
      {"a=b=c", {{"a", "c"}}},
      {"clickad", {{"clickad", ""}}},
      {"=x&&y=1", {{"x", ""}, {"y", "1"}}},
      {"p=&p=x", {{"p", ""}, {"p", "x"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseQuery(c.query), c.fields) << c.query;
  }
  // Paths decode escapes but keep '+'.
  EXPECT_EQ(decodeUrl("/p%69ng+x", false), "/ping+x");
}

}  // namespace
}  // namespace kb::services
