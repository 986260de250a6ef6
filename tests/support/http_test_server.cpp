/*
 * Serves HTTP, plain or TLS, on a loopback port that the kernel picks, for tests. One thread
 * accepts connections and starts a thread per connection. That thread peeks at the first byte to
 * decide on TLS, reads request headers up to the blank line, records each request, and passes it
 * to the handler. It then writes the reply's pieces, honouring their pauses. The request log, open
 * sockets, connection threads and stopping flag are shared under one mutex. Destruction sets the
 * flag, shuts every socket to unblock reads and waits, then joins all threads.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "tests/support/test_tls.h"

namespace quenvar::testing {

namespace {

// Folds only ASCII letters; other bytes, UTF-8 included, pass unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// Decodes %XX escapes. A % without two hex digits after it is kept literally, and '+' is not
// turned into a space.
std::string percent_decode(std::string_view s) {
    std::string out;
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (lower(c) >= 'a' && lower(c) <= 'f') return lower(c) - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Splits the request line at its first and last space; a line with fewer than two spaces leaves
// method, target and version empty. Each header line is split at its first colon, with leading
// spaces trimmed from the value. A line without a colon becomes a name with an empty value. The
// loop stops at the empty line that ends the raw headers.
HttpTestRequest parse_request(std::string raw) {
    HttpTestRequest request;
    request.raw = std::move(raw);
    std::string_view rest = request.raw;
    const auto next_line = [&rest]() {
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        return line;
    };
    const std::string_view request_line = next_line();
    const size_t first = request_line.find(' ');
    const size_t last = request_line.rfind(' ');
    if (first != std::string_view::npos && last > first) {
        request.method = request_line.substr(0, first);
        request.target = request_line.substr(first + 1, last - first - 1);
        request.version = request_line.substr(last + 1);
    }
    for (std::string_view line = next_line(); !line.empty(); line = next_line()) {
        const size_t colon = line.find(':');
        std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    return request;
}

// A connection's bytes, plain or over TLS.
class Stream {
public:
    explicit Stream(int socket) : socket_(socket) {}
    ~Stream() {
        if (tls_ != nullptr) {
            SSL_shutdown(tls_);
            SSL_free(tls_);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Takes on TLS when the client opens with a handshake; false when the
    // connection ends first or the handshake fails.
    bool start() {
        unsigned char first = 0;
        if (!readable() || ::recv(socket_, &first, 1, MSG_PEEK) != 1) return false;
        // A first byte of 0x16 is a TLS handshake record. Anything else is read as plain HTTP,
        // with the peeked byte left in the socket.
        if (first != 0x16) return true;  // plain HTTP
        tls_ = SSL_new(test_certificate().context);
        SSL_set_fd(tls_, socket_);
        return SSL_accept(tls_) == 1;
    }
    bool tls() const { return tls_ != nullptr; }
    // Some bytes, waiting for them up to ten seconds; 0 at the end.
    ssize_t read(char* buffer, size_t size) {
        // A ten-second silence returns 0, which the caller treats like the end of the connection.
        if (tls_ == nullptr) return readable() ? ::recv(socket_, buffer, size, 0) : 0;
        // Decrypted bytes already buffered do not show on poll, so they are read without waiting.
        if (SSL_pending(tls_) == 0 && !readable()) return 0;
        return SSL_read(tls_, buffer, static_cast<int>(size));
    }
    // Loops over partial writes. A plain send asks for no SIGPIPE; for TLS the thread's blocked
    // signal mask covers it.
    bool write(std::string_view bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                tls_ == nullptr
                    ? ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
                    : SSL_write(tls_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

private:
    bool readable() {
        pollfd p{socket_, POLLIN, 0};
        return ::poll(&p, 1, 10'000) > 0;
    }
    int socket_;
    SSL* tls_ = nullptr;
};

// HTTP/1.0 always closes. HTTP/1.1 stays open unless Connection is "close", compared ignoring
// case.
bool keeps_connection(const HttpTestRequest& request) {
    return request.version == "HTTP/1.1" &&
           !same_ignoring_case(request.header("Connection"), "close");
}

}  // namespace

// Takes the first header with that name, ignoring case; "" when there is none.
std::string HttpTestRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_ignoring_case(key, name)) return value;
    }
    return "";
}

std::string HttpTestRequest::decoded_target() const {
    return percent_decode(target);
}

// The key is compared exactly and is not decoded; only the value is. A key without "=" yields "",
// the same as a missing key.
std::string HttpTestRequest::query_value(std::string_view key) const {
    const size_t question = target.find('?');
    if (question == std::string::npos) return "";
    std::string_view query = std::string_view(target).substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) {
            return eq == std::string_view::npos ? "" : percent_decode(pair.substr(eq + 1));
        }
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
    return "";
}

std::string http11_response(int status, std::string_view body, std::string_view extra_headers) {
    // Swaps the "HTTP/1.0" that http_response writes in its first eight bytes.
    return "HTTP/1.1" + http_response(status, body, extra_headers).substr(8);
}

std::string http_response(int status, std::string_view body, std::string_view extra_headers,
                          bool with_content_length) {
    // Every status gets the reason phrase "Test". extra_headers must end each header with CRLF,
    // because the blank line follows directly.
    std::string out = "HTTP/1.0 " + std::to_string(status) + " Test\r\n";
    if (with_content_length) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    out += extra_headers;
    out += "\r\n";
    out += body;
    return out;
}

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    // Requests to it must never go to a proxy that the environment names,
    // also from child processes that a test starts.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads back the port it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set, so host() and url() are ready at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters. Shutting open sockets unblocks reads, and the notify ends paused or hanging
// waits. Shutting the listener makes accept fail. The acceptor is joined before connections_ is
// taken, so no thread can be added after the swap.
HttpTestServer::~HttpTestServer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const int s : open_sockets_) ::shutdown(s, SHUT_RDWR);
    }
    stopping_changed_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& t : connections) t.join();
}

std::string HttpTestServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string HttpTestServer::url(std::string_view path_and_query) const {
    return "http://" + host() + std::string(path_and_query);
}

std::string HttpTestServer::ca_file() {
    return test_certificate().ca_file;
}

std::vector<HttpTestRequest> HttpTestServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

size_t HttpTestServer::request_count() const {
    const std::lock_guard lock(mutex_);
    return requests_.size();
}

void HttpTestServer::accept_loop() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;  // the listener was shut down
        // Under the lock, a connection either sees stopping_ and is closed, or is registered where
        // the destructor will shut it down and join its thread.
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(connection);
            return;
        }
        open_sockets_.push_back(connection);
        connections_.emplace_back(
            [this, connection, number = ++connections_opened_] { serve(connection, number); });
    }
}

// Returns false once the server is stopping, which cuts pauses and hangs short.
bool HttpTestServer::wait(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    stopping_changed_.wait_for(lock, pause, [this] { return stopping_; });
    return !stopping_;
}

// The socket leaves open_sockets_ under the lock before it is closed, so the destructor never
// shuts down a descriptor that is already closed or reused.
void HttpTestServer::serve(int connection, int number) {
    answer(connection, number);
    const std::lock_guard lock(mutex_);
    open_sockets_.erase(std::find(open_sockets_.begin(), open_sockets_.end(), connection));
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

void HttpTestServer::answer(int connection, int number) {
    // TLS writes with write(), which raises SIGPIPE on a connection the client
    // has closed; blocked in this thread, it only fails the write.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Stream stream(connection);  // its TLS ends before the socket closes
    std::string raw;
    char buffer[4096];
    for (bool more = stream.start(); more;) {
        // Reads until a header block is complete, or until more than 1 MiB has arrived without
        // one.
        while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < (1u << 20)) {
            const ssize_t n = stream.read(buffer, sizeof buffer);
            if (n <= 0) break;
            raw.append(buffer, static_cast<size_t>(n));
        }
        const size_t end = raw.find("\r\n\r\n");
        // Without a full header block, the connection ends without a reply.
        if (end == std::string::npos) break;
        HttpTestRequest request = parse_request(raw.substr(0, end + 4));
        // Bytes after the blank line stay in raw and begin the next request on this connection.
        raw.erase(0, end + 4);
        request.connection = number;
        request.tls = stream.tls();
        request.received = std::chrono::steady_clock::now();
        {
            // The lock is released before the handler runs, so a handler may call requests()
            // itself.
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const HttpTestReply reply = handler_(request);
        // A hang also ends the connection once its wait is over.
        more = keeps_connection(request) && !reply.hang;
        for (const HttpTestReply::Piece& piece : reply.pieces) {
            // Stopping during a pause, or a failed write, drops the remaining pieces and closes
            // the connection.
            if ((piece.pause.count() > 0 && !wait(piece.pause)) || !stream.write(piece.bytes)) {
                more = false;
                break;
            }
        }
        // Holds the connection open for up to an hour, or until the server is destroyed.
        if (reply.hang) wait(std::chrono::hours(1));
    }
}

uint16_t unused_port() {
    // Binding to port 0 gets a free port from the kernel; the socket is closed right after its
    // port is read.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);  // bound but never listening: connections are refused
    return ntohs(address.sin_port);
}

}  // namespace quenvar::testing
