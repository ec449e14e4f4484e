/*
 * Runs a TLS server, a plain HTTP server and a SIP listener over one shared state. A request to
 * either HTTP server goes through Impl::handle, which logs it, then answers with the newest
 * matching script, or else with the router's handler, or else with 404 or 405. start() writes the
 * certificates, binds both ports, starts one listening thread per server and then the SIP
 * listener; stop() ends them and copes with a start that got only part of the way. Scripts, the
 * log and the stopping flag are shared between server threads and callers under one mutex.
 */
#include "server/Emulator.h"

#include "server/Router.h"
#include "server/SipListener.h"
#include "server/routes/Routes.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <regex>
#include <stdexcept>
#include <thread>

namespace emulator {

namespace {

constexpr size_t kMaxBody = 64 * 1024 * 1024;

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can have.
bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes one name or value of a query: "a%2Fb+c" becomes "a/b c". A '%' not followed by two hex
// digits is kept as it stands, so "100%" comes through unchanged.
std::string decodeComponent(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (text[i] == '+') {
            out.push_back(' ');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Splits at '&' and '=' before decoding, so that an encoded "%26" or "%3D" stays part of its
// value. "?a=1&b&a=2" gives two entries for "a" and an empty one for "b".
std::multimap<std::string, std::string> parseQuery(const std::string& target)
{
    std::multimap<std::string, std::string> query;
    size_t mark = target.find('?');
    if (mark == std::string::npos)
        return query;
    std::string text = target.substr(mark + 1);
    size_t start = 0;
    // start may equal the size after a trailing '&'. The piece is then empty and skipped, and the
    // missing next '&' ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        std::string pair = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!pair.empty()) {
            size_t equals = pair.find('=');
            if (equals == std::string::npos)
                query.emplace(decodeComponent(pair), "");
            else
                query.emplace(decodeComponent(pair.substr(0, equals)), decodeComponent(pair.substr(equals + 1)));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return query;
}

void blockSigpipe()
{
    // A client that gives up mid-reply must not end the process; the server's threads
    // (and the pool threads they start) get EPIPE instead.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The path pattern is held compiled, since it may be tried against many requests.
struct Script {
    std::string method;
    std::regex path;
    ScriptedReply reply;
};

} // namespace

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

size_t RecordedRequest::headerCount(const std::string& name) const
{
    size_t count = 0;
    for (const auto& entry : headers)
        count += equalsIgnoringCase(entry.first, name) ? 1 : 0;
    return count;
}

// A name that is absent and a name sent without a value both give an empty string; look in query
// itself to tell them apart.
std::string RecordedRequest::queryValue(const std::string& name) const
{
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

// owner is a plain reference, handed on to route handlers through Exchange. It stays valid because
// the Emulator owns this object and can be neither copied nor moved.
struct Emulator::Impl {
    Emulator& owner;
    Options options;
    State state;
    Router router;

    std::unique_ptr<Certificates> certificates;
    std::unique_ptr<httplib::SSLServer> https;
    std::unique_ptr<httplib::Server> edge;
    SipListener sip;
    std::thread httpsThread;
    std::thread edgeThread;
    // Atomic because callers may read the ports from other threads while start() sets them. They
    // are 0 until bound.
    std::atomic<int> port { 0 };
    std::atomic<int> whiteboardPort { 0 };
    std::string certDir; // set by start(), read-only afterwards
    bool madeCertDir = false;
    std::atomic<bool> started { false };

    mutable std::mutex mutex; // scripts, log, stopping
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<Script> scripts;
    std::vector<RecordedRequest> log;

    Impl(Emulator& owner, Options options)
        : owner(owner)
        , options(std::move(options))
    {
        addAllRoutes(router);
        // this-> is needed: the bare name is the constructor's parameter, which has already been
        // moved from.
        state.setCapabilities(this->options.capabilities);
        if (this->options.seed)
            state.seed(this->options.seedData.is_null() ? State::defaultSeed() : this->options.seedData);
    }

    RecordedRequest record(const httplib::Request& request, Listener listener) const
    {
        RecordedRequest entry;
        entry.method = request.method;
        entry.path = request.path;
        entry.target = request.target;
        entry.query = parseQuery(request.target);
        // cpp-httplib adds these four address entries itself, so they are left out of what the
        // client sent. The held content type gets its real name back, undoing the renaming in
        // configure().
        for (const auto& [name, value] : request.headers) {
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            entry.headers.emplace_back(name == kHeldContentType ? "Content-Type" : name, value);
        }
        entry.body = request.body;
        entry.secure = listener == Secure;
        return entry;
    }

    // Finds the script for a request and uses it up if it is a "once" script, both under one lock,
    // so that two requests arriving together cannot both take it.
    std::optional<ScriptedReply> takeScript(const std::string& method, const std::string& path)
    {
        std::lock_guard lock(mutex);
        // Runs from the back, because script() appends and the newest match must win. With two
        // scripts, i takes the values 1 and 0; the test before the decrement keeps the unsigned
        // index from wrapping.
        for (size_t i = scripts.size(); i-- > 0;) {
            bool anyMethod = scripts[i].method == "*";
            if (!(anyMethod || equalsIgnoringCase(scripts[i].method, method))
                || !std::regex_match(path, scripts[i].path))
                continue;
            // Copied out before the erase, which destroys the stored script.
            ScriptedReply reply = scripts[i].reply;
            if (reply.once)
                scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(i));
            return reply;
        }
        return std::nullopt;
    }

    void handle(const httplib::Request& request, httplib::Response& response, Listener listener)
    {
        {
            // Logged before any answer is made, so a client that has its reply will find its
            // request in requests(). The inner block drops the lock before takeScript, which locks
            // the same non-recursive mutex.
            auto entry = record(request, listener);
            std::lock_guard lock(mutex);
            log.push_back(std::move(entry));
        }
        if (auto scripted = takeScript(request.method, request.path)) {
            if (scripted->delay.count() > 0) {
                // The wait releases the mutex while it sleeps, so other requests go on. It ends
                // after the delay or as soon as stop() sets the flag, whichever is first.
                std::unique_lock lock(mutex);
                stopped.wait_for(lock, scripted->delay, [&] { return stopping; });
            }
            response.status = scripted->status;
            for (const auto& [name, value] : scripted->headers)
                response.set_header(name, value);
            response.set_content(scripted->body, scripted->contentType);
            return;
        }
        Router::Match match = router.find(request.method, request.path, listener);
        if (!match.handler) {
            // A path known to the router under another method or listener lookup is told apart by
            // pathKnown: 405 when it is set, 404 otherwise.
            nlohmann::json body = { { "errorInfo", match.pathKnown ? "Method not allowed." : "No such resource." } };
            response.status = match.pathKnown ? 405 : 404;
            response.set_content(body.dump(), "application/json;charset=UTF-8");
            return;
        }
        Exchange exchange { request, response, std::move(match.args), state, owner, listener };
        try {
            (*match.handler)(exchange);
        } catch (const std::exception&) {
            // An exception from a handler becomes a JSON error reply here, so one failing route
            // does not affect the connection's worker thread.
            response.status = 500;
            response.set_content(R"({"errorInfo":"Internal server error."})", "application/json;charset=UTF-8");
        }
    }

    void configure(httplib::Server& server, Listener listener)
    {
        // A cpp-httplib worker stays with its connection while that is kept alive, and a delayed
        // script holds one too, so the pool is sized for many clients at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server.set_tcp_nodelay(true);
        // Address reuse for a quick restart, but not port sharing: a second server on a busy
        // port must fail rather than split the traffic.
        server.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        server.set_keep_alive_timeout(1); // short, so that stop() does not wait on idle clients
        server.set_payload_max_length(kMaxBody);
        server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            // Hiding a multipart content type keeps cpp-httplib from parsing the body into parts,
            // so that request.body holds the raw bytes. The test is for a prefix because the
            // boundary parameter follows the type.
            std::string type = request.get_header_value("Content-Type");
            if (type.rfind("multipart/form-data", 0) == 0) {
                // The request object is the server's own, non-const one; only its headers move.
                auto& headers = const_cast<httplib::Request&>(request).headers;
                headers.erase("Content-Type");
                headers.emplace(kHeldContentType, type);
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // The patterns below catch any path, which leaves the routing to handle(). The handler
        // captures this object, so the server threads must be joined before it goes away.
        auto handler = [this, listener](const httplib::Request& request, httplib::Response& response) {
            handle(request, response, listener);
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
        server.Patch(".*", handler);
        server.Options(".*", handler);
    }

    // Returns the bound port, or a negative number on failure. Binding is kept apart from
    // listening so that start() learns of a busy port on its own thread.
    static int bind(httplib::Server& server, const std::string& host, int wanted)
    {
        if (wanted == 0)
            return server.bind_to_any_port(host);
        return server.bind_to_port(host, wanted) ? wanted : -1;
    }

    // Returns only once the server is running, because cpp-httplib's stop() has no effect on a
    // server that is not running yet, and the join after it would then never finish.
    static std::thread listen(httplib::Server& server)
    {
        std::thread thread([&server] {
            blockSigpipe();
            server.listen_after_bind();
        });
        while (!server.is_running())
            std::this_thread::yield();
        return thread;
    }

    // cpp-httplib's workers wait out the keep-alive time of idle client connections before
    // they end; shutting those sockets lets stop() return at once.
    static void closeConnections(int port)
    {
        std::error_code error;
        // With the error_code form a folder that cannot be read gives an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
            int fd = std::atoi(entry.path().filename().c_str());
            sockaddr_in local {}, peer {};
            socklen_t length = sizeof local;
            // getsockname fails for descriptors that are not sockets, which filters out files and
            // pipes. Matching the local port picks the server's end of a connection; a client in
            // the same process has this port as its peer and is left alone.
            if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET
                || ntohs(local.sin_port) != port)
                continue;
            length = sizeof peer;
            if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) // not the listening socket
                ::shutdown(fd, SHUT_RDWR);
        }
    }

    // The order matters: stop() ends the accepting first, then the open connections are shut, and
    // only then can the join return quickly. A thread never started or already joined is not
    // joinable, so repeated calls and half-finished starts do nothing here.
    static void shutDown(httplib::Server* server, std::thread& thread, int port)
    {
        if (server && thread.joinable()) {
            server->stop();
            if (port > 0)
                closeConnections(port);
            thread.join();
        }
    }

    void start()
    {
        // The flag is never reset, so a second start() throws even after stop() or after a first
        // start that failed.
        if (started.exchange(true))
            throw std::runtime_error("emulator: already started");
        namespace fs = std::filesystem;
        if (options.certDir.empty()) {
            // mkdtemp replaces the six X characters in place, so afterwards the string holds the
            // real folder name.
            std::string pattern = (fs::temp_directory_path() / "fenwa-emulator-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                throw std::runtime_error("emulator: cannot make a temporary folder");
            certDir = pattern;
            madeCertDir = true;
        } else {
            // Made absolute so that certDir() and caFile() stay right if the process changes its
            // working directory.
            certDir = fs::absolute(options.certDir).string();
            fs::create_directories(certDir);
        }
        certificates = std::make_unique<Certificates>(options.certificate);
        certificates->write(certDir);

        https = std::make_unique<httplib::SSLServer>(certificates->serverCertificate(), certificates->serverKey());
        edge = std::make_unique<httplib::Server>();
        if (!https->is_valid())
            throw std::runtime_error("emulator: the TLS set-up failed");
        configure(*https, Secure);
        configure(*edge, Edge);

        int httpsPort = bind(*https, owner.host(), options.port);
        int edgePort = bind(*edge, owner.host(), options.whiteboardPort);
        // A failed bind is negative; it is stored as 0, which shutDown() takes to mean that there
        // are no connections to close.
        port = std::max(httpsPort, 0);
        whiteboardPort = std::max(edgePort, 0);
        // Listen even on failure, so that both sockets close through stop().
        if (httpsPort > 0)
            httpsThread = listen(*https);
        if (edgePort > 0)
            edgeThread = listen(*edge);
        // Both binds have been tried by now, and stop() ends whichever server is listening before
        // the exception leaves. If both failed, the message names the HTTPS port.
        if (httpsPort <= 0 || edgePort <= 0) {
            stop();
            throw std::runtime_error(httpsPort <= 0
                    ? "emulator: cannot listen on port " + std::to_string(options.port)
                    : "emulator: cannot listen on the whiteboard port " + std::to_string(options.whiteboardPort));
        }
        if (options.sipListener) {
            try {
                // Started last. If it throws, the two servers are already running, so they are
                // stopped before the exception is passed on.
                sip.start(owner.host(), options.sipPort);
            } catch (...) {
                stop();
                throw;
            }
        }
    }

    void stop()
    {
        {
            // Set under the mutex so that a delayed reply cannot check the flag, miss the change
            // and then sleep through the notification below.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Wakes delayed replies first; otherwise the joins below would wait out their delays.
        stopped.notify_all();
        shutDown(https.get(), httpsThread, port);
        shutDown(edge.get(), edgeThread, whiteboardPort);
        sip.stop();
        // Only the temporary folder made by start() is removed; a folder named in the options is
        // left with its files.
        if (madeCertDir) {
            std::error_code ignored;
            std::filesystem::remove_all(certDir, ignored);
            madeCertDir = false;
        }
    }
};

// Impl's constructor only stores the reference to this object, which is not fully built at that
// point.
Emulator::Emulator(Options options)
    : impl_(std::make_unique<Impl>(*this, std::move(options)))
{
}

Emulator::~Emulator()
{
    // Does no harm after an explicit stop(), and ends the threads that use Impl before it is
    // destroyed.
    impl_->stop();
}

void Emulator::start()
{
    impl_->start();
}

void Emulator::stop()
{
    impl_->stop();
}

int Emulator::port() const
{
    return impl_->port;
}

int Emulator::whiteboardPort() const
{
    return impl_->whiteboardPort;
}

std::string Emulator::address() const
{
    // Ends in ":0" until start() has bound the port.
    return host() + ":" + std::to_string(port());
}

std::string Emulator::certDir() const
{
    return impl_->certDir;
}

std::string Emulator::caFile() const
{
    return impl_->certDir + "/ca.pem";
}

int Emulator::sipPort() const
{
    return impl_->sip.port();
}

bool Emulator::setSipReachable(bool reachable)
{
    return impl_->sip.setReachable(reachable);
}

State& Emulator::state()
{
    return impl_->state;
}

const Options& Emulator::options() const
{
    return impl_->options;
}

void Emulator::script(const std::string& method, const std::string& pathPattern, ScriptedReply reply)
{
    // Compiled before the lock is taken, so requests being served do not wait for it.
    Script script { method, Router::compile(pathPattern), std::move(reply) };
    std::lock_guard lock(impl_->mutex);
    impl_->scripts.push_back(std::move(script));
}

void Emulator::clearScripts()
{
    std::lock_guard lock(impl_->mutex);
    impl_->scripts.clear();
}

std::vector<RecordedRequest> Emulator::requests() const
{
    // Returns a copy, so the caller can go through it while further requests are being logged.
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::vector<RecordedRequest> Emulator::requests(const std::string& pathPattern) const
{
    std::regex pattern = Router::compile(pathPattern);
    std::vector<RecordedRequest> matching;
    std::lock_guard lock(impl_->mutex);
    for (const auto& entry : impl_->log) {
        // The pattern must match the whole path, not a part of it; the query is not in entry.path.
        if (std::regex_match(entry.path, pattern))
            matching.push_back(entry);
    }
    return matching;
}

void Emulator::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

} // namespace emulator
