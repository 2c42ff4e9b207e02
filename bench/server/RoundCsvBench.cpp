// The round CSV benchmark's client: plays a round of 90 numbers and 50 claims into a running server as
// the caller and the players do, then asks for the round's CSV many times over one connection and
// prints how long each answer took.
//
//   round_csv_bench --port P [--requests N] [--game G]
// The last line is: requests=N bytes=B p50_ms=X p99_ms=Y max_ms=Z
#include "protocol/Endpoints.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Status is the three digits after "HTTP/1.1 "; the body is exactly Content-Length bytes, or empty
// when the answer has no such header.
struct Answer {
    int status = 0;
    std::string body;
};

// One keep-alive HTTP/1.1 connection; every request waits for its answer. Not movable: make it in place.
class Connection {
public:
    // Connects to the loopback address only; a failed resolve or connect throws out of the
    // constructor.
    explicit Connection(unsigned short port) : socket_(io_) {
        net::connect(socket_, tcp::resolver(io_).resolve("127.0.0.1", std::to_string(port)));
    }

    // Content-Type and Content-Length are sent only with a non-empty content type, so a body given
    // without one goes unannounced.
    Answer send(const std::string& method, const std::string& path, const std::string& contentType = "",
                const std::string& body = "") {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!contentType.empty())
            request += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        request += "\r\n" + body;
        net::write(socket_, net::buffer(request));
        // read_until may read past the blank line, so some body bytes can already sit in buffer_
        // afterwards.
        net::read_until(socket_, buffer_, "\r\n\r\n");
        std::istream head(&buffer_);
        Answer answer;
        std::string line;
        std::getline(head, line);
        // For "HTTP/1.1 200 OK", characters 9 to 11 are "200".
        answer.status = std::atoi(line.substr(9, 3).c_str());
        std::size_t length = 0;
        // getline strips only the "\n", so header lines keep their "\r" and the blank line reads
        // as "\r".
        while (std::getline(head, line) && line != "\r")
            if (line.rfind("Content-Length:", 0) == 0 || line.rfind("content-length:", 0) == 0)
                length = std::stoul(line.substr(15));
        // The istream has consumed the head from buffer_, so its size is the body bytes already
        // read; only the rest is fetched.
        if (buffer_.size() < length) net::read(socket_, buffer_, net::transfer_exactly(length - buffer_.size()));
        answer.body.resize(length);
        head.read(answer.body.data(), static_cast<std::streamsize>(length));
        return answer;
    }

private:
    // Declared before socket_, so it is built first; socket_(io_) relies on this order.
    net::io_context io_;
    tcp::socket socket_;
    net::streambuf buffer_;
};

std::string formField(const std::string& name, const std::string& value) { return name + "=" + value; }

// Takes the index floor(p·n), capped at n−1. With n = 2000, p50 reads [1000] and p99 reads [1980].
// The vector must not be empty, which requests ≥ 1 ensures.
double percentile(std::vector<double> sorted, double p) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    unsigned short port = 0;
    int requests = 2000;
    std::string game = "424242";
    // Arguments are read as name/value pairs. Unknown names and a trailing lone argument are
    // ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--port") port = static_cast<unsigned short>(std::atoi(argv[i + 1]));
        else if (name == "--requests") requests = std::atoi(argv[i + 1]);
        else if (name == "--game") game = argv[i + 1];
    }
    // atoi yields 0 for a non-number, so an unreadable port is refused here.
    if (port == 0 || requests < 1) {
        std::fprintf(stderr, "usage: round_csv_bench --port P [--requests N] [--game G]\n");
        return 2;
    }
    Connection c(port);
    const std::string secret = "secretWord=83kwzt5hn6";
    const std::string form = "application/x-www-form-urlencoded";
    // Posts one five-field form record for this game and throws unless the server answers with the
    // body "1".
    auto write = [&](const std::string& last, const std::string& time) {
        std::string body = secret + "&" + formField("item1", "Spil") + "&" + formField("item2", last) + "&" +
                           formField("item3", game) + "&" + formField("item4", time) + "&" + formField("item5", "");
        if (c.send("POST", banko::protocol::pathOf(banko::protocol::Endpoint::write), form, body).body != "1")
            throw std::runtime_error("a write was not stored");
    };
    // A new game, then 90 draws in a random order with a claim after every other draw but the last ten.
    write("00", "Nyt spil");
    std::vector<int> numbers(90);
    std::iota(numbers.begin(), numbers.end(), 1);
    // A fixed seed makes every run draw the same order.
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(90));
    int claims = 0;
    for (int i = 0; i < 90; ++i) {
        char time[16];
        // Minutes are i/60 and seconds i%60: the draw at i = 75 is stamped "20:01:15".
        std::snprintf(time, sizeof time, "20:%02d:%02d", i / 60, i % 60);
        write(std::to_string(numbers[static_cast<std::size_t>(i)]), time);
        // After draw i, the count is raised to floor((i+1)·50/80). At i = 0 the target is 0, at i
        // = 1 it is 1, and it reaches 50 at draw 80, so the last ten draws add no claim.
        while (claims < 50 && claims < (i + 1) * 50 / 80) {
            std::string body = R"({"name":"Spiller )" + std::to_string(++claims) + R"("})";
            if (c.send("POST", "/api/games/" + game + "/claims", "application/json", body).status != 201)
                throw std::runtime_error("a claim was not stored");
        }
    }
    const std::string path = "/api/games/" + game + "/rounds/1.csv";
    // This answer is the reference: every timed answer must match its body byte for byte.
    Answer first = c.send("GET", path);
    if (first.status != 200) throw std::runtime_error("the CSV was not served: " + std::to_string(first.status));
    // Warm-up runs on the setup connection, which has served well under a thousand requests by
    // then.
    for (int i = 0; i < 100; ++i) c.send("GET", path);  // warm-up
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(requests));
    // The server closes a kept-alive connection after 1,000 requests: a fresh one every 500, untimed.
    std::optional<Connection> reader;
    for (int i = 0; i < requests; ++i) {
        // Replacing the connection closes the old one, and the new connect happens before the
        // clock starts.
        if (i % 500 == 0) reader.emplace(port);
        auto start = std::chrono::steady_clock::now();
        Answer a = reader->send("GET", path);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (a.status != 200 || a.body != first.body) throw std::runtime_error("a CSV answer differed");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("claims=%d numbers=90 lines=%ld\n", claims,
                static_cast<long>(std::count(first.body.begin(), first.body.end(), '\n')));
    // ms is sorted, so back() is the slowest answer.
    std::printf("requests=%d bytes=%zu p50_ms=%.3f p99_ms=%.3f max_ms=%.3f\n", requests, first.body.size(),
                percentile(ms, 0.5), percentile(ms, 0.99), ms.back());
    return 0;
}
