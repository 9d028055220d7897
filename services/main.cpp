/*
 * Parses the command line, then takes one of two paths over the same kind of storage. With the
 * admin words it fills one AdminAction, opens the storage, runs that action and exits with its
 * result. Otherwise it opens the storage, binds a loopback server to it and serves until a stop
 * signal arrives. The order matters on the serving path: stop signals are blocked first, then the
 * storage is opened, the port bound, the signal-waiting thread started, and last the accept loop
 * entered. PostgreSQL is used when its URL is set, else the SQLite file.
 */
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "ad_rules.hpp"
#include "admin_command.hpp"
#include "postgres_storage.hpp"
#include "service_server.hpp"
#include "sqlite_storage.hpp"
#include "storage_error.hpp"

namespace {

using namespace kb::services;

// Accepts zero to eight ASCII letters or digits, so "id" and an empty flag pass while "en-GB"
// fails on the hyphen. The ranges are spelled out rather than taken from isalnum, which depends on
// the locale.
bool validFlag(const std::string& flag) {
  if (flag.size() > 8) {
    return false;
  }
  for (const char c : flag) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) {
      return false;
    }
  }
  return true;
}

// Each open connection holds a descriptor; the soft limit of many systems
// (1024) is lower than the connection ceiling.
void raiseDescriptorLimit() {
  rlimit limit{};
  // A process may raise its soft limit up to the hard one without privileges. Failure of either
  // call is ignored: the server then runs with the limit it was given.
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Kumbaring online services: leaderboard and presence, on 127.0.0.1"};
  int port = 8787;
  std::string dbFile = "kumbaring-services.db";
  std::string postgresUrl;
  std::string flag;
  std::size_t maxThreads = 1024;
  std::size_t poolSize = PostgresStorage::kDefaultPoolSize;
  int requestDeadlineSeconds = 5;
  // With the defaults, one address can hold 512 of the 1024 connections, which leaves half for
  // everyone else.
  std::size_t maxPerAddress = 512;
  // Read from ServerOptions so that the default shown in the help and the server's own default
  // cannot drift apart.
  std::size_t workers = ServerOptions{}.workerThreads;
  app.add_option("--port", port, "TCP port on 127.0.0.1; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  auto* dbOption = app.add_option("--db", dbFile, "SQLite database file")->capture_default_str();
  app.add_option("--postgres", postgresUrl, "PostgreSQL connection URL (instead of --db)")
      ->envname("KUMBARING_POSTGRES_URL")
      ->excludes(dbOption);
  app.add_option("--pg-pool", poolSize, "PostgreSQL connections")
      ->capture_default_str()
      ->check(CLI::Range(1, 256));
  app.add_option("--flag", flag,
                 "Flag id given to new players (letters and digits, at most 8; empty shows \"id\")")
      ->check([](const std::string& value) {
        return validFlag(value) ? std::string() : "letters and digits only, at most 8";
      });
  app.add_option("--max-threads", maxThreads, "Most connections open at once (past it: 503)")
      ->capture_default_str()
      ->check(CLI::Range(16, 65536));
  app.add_option("--request-deadline", requestDeadlineSeconds,
                 "Seconds a request may take to arrive whole, from its first byte")
      ->capture_default_str()
      ->check(CLI::Range(1, 3600));
  app.add_option("--max-per-address", maxPerAddress,
                 "Most connections one client address may hold open")
      ->capture_default_str()
      ->check(CLI::Range(1, 65536));
  app.add_option("--workers", workers, "Threads serving the requests that wait on storage")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));

  // Admin: house ads and banners, on the same storage, never over the network. The
  // storage options above are accepted after the admin words as well.
  app.fallthrough();
  AdminAction action;
  action.tag = kb::services::ads::kDefaultTag;
  // Subcommands copy the fallthrough setting from their parent when they are created, so it has to
  // be set before this point. Requiring exactly one subcommand at both levels means a single leaf
  // is chosen, which is why several leaves can share the fields of one action.
  auto* admin = app.add_subcommand("admin", "Manage house ads and banners (--db FILE | --postgres URL)");
  admin->require_subcommand(1);
  auto* housead = admin->add_subcommand("housead", "House ads: add, list, remove")->require_subcommand(1);
  auto* houseadAdd = housead->add_subcommand("add", "Add a house ad; prints its id");
  houseadAdd->add_option("--link", action.link, "Address opened on a click (http or https)")->required();
  houseadAdd->add_option("--image", action.imageFile, "PNG or JPEG file, at most 1 MiB")->required();
  houseadAdd->add_option("--tag", action.tag, "Feed tag")->capture_default_str();
  auto* houseadList = housead->add_subcommand("list", "List house ads with their click counts");
  // Kept apart from action.tag, which already holds the default for adding. Binding the list
  // option to that field would silently limit a plain "list" to the default tag.
  std::string listTag;
  houseadList->add_option("--tag", listTag, "Only this tag");
  auto* houseadRemove = housead->add_subcommand("remove", "Remove a house ad");
  houseadRemove->add_option("ID", action.target, "House-ad id")->required();
  auto* banner = admin->add_subcommand("banner", "Banners: add, list, remove")->require_subcommand(1);
  auto* bannerAdd = banner->add_subcommand("add", "Add a banner named after its file");
  bannerAdd->add_option("FILE", action.imageFile, "PNG or JPEG file, at most 1 MiB")->required();
  bannerAdd->add_option("--link", action.link, "Address a click redirects to (http or https)")->required();
  auto* bannerList = banner->add_subcommand("list", "List banners with their click counts");
  auto* bannerRemove = banner->add_subcommand("remove", "Remove a banner");
  bannerRemove->add_option("NAME", action.target, "Banner file name")->required();
  // Returns from main on a parse error and also after printing help, so nothing below runs with
  // unchecked values.
  CLI11_PARSE(app, argc, argv);

  // A subcommand converts to true when it was given on the command line. This branch returns
  // before any signal setup, so an admin command still ends on Ctrl-C in the usual way.
  if (*admin) {
    using Kind = AdminAction::Kind;
    if (*houseadAdd) action.kind = Kind::AddHouseAd;
    if (*houseadList) {
      action.kind = Kind::ListHouseAds;
      action.tag = listTag;
    }
    if (*houseadRemove) action.kind = Kind::RemoveHouseAd;
    if (*bannerAdd) action.kind = Kind::AddBanner;
    if (*bannerList) action.kind = Kind::ListBanners;
    if (*bannerRemove) action.kind = Kind::RemoveBanner;
    try {
      std::unique_ptr<Storage> storage;
      if (!postgresUrl.empty()) {
        // One connection is enough because the action runs on this thread alone. Opening the
        // storage also creates missing tables, so admin commands work before the server has ever
        // been started.
        storage = std::make_unique<PostgresStorage>(postgresUrl, flag, 1);
      } else {
        storage = std::make_unique<SqliteStorage>(dbFile, flag);
      }
      return runAdmin(*storage, action, std::cout, std::cerr);
    } catch (const StorageError& error) {
      std::cerr << "kumbaring-services: " << error.what() << '\n';
      return 1;
    }
  }

  // Clients that hang up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Taken by a waiting thread below, so every other thread is started with
  // them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the mask of their creator, so this must come before the storage and the
  // server, either of which may start threads. An unblocked thread would take the signal with its
  // default action and end the process without an orderly stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  raiseDescriptorLimit();

  std::unique_ptr<Storage> storage;
  try {
    if (!postgresUrl.empty()) {
      storage = std::make_unique<PostgresStorage>(postgresUrl, flag, poolSize);
    } else {
      storage = std::make_unique<SqliteStorage>(dbFile, flag);
    }
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: " << error.what() << '\n';
    return 1;
  }

  ServerOptions options;
  options.port = port;
  options.maxThreads = maxThreads;
  options.requestDeadline = std::chrono::seconds(requestDeadlineSeconds);
  options.maxConnectionsPerAddress = maxPerAddress;
  options.workerThreads = workers;
  // Declared after the storage, so it is destroyed first and the storage outlives it.
  ServiceServer server(*storage, options);
  int bound = 0;
  try {
    // Binding is separate from run() so that a port in use is reported with exit code 1 before the
    // stopper thread exists. With port 0, the value returned is the one the system picked.
    bound = server.bind();
  } catch (const std::exception& error) {
    std::cerr << "kumbaring-services: " << error.what() << '\n';
    return 1;
  }

  std::atomic<bool> finished{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A stop that lands before the server has entered its accept loop is
    // lost, so repeat it until run() has returned.
    while (!finished) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // Printed once the port is bound, with a flush, so a program reading this output through a pipe
  // can learn the port and connect.
  std::cout << "listening on 127.0.0.1:" << bound << std::endl;
  server.run();
  // Set before the signal below, so a stopper woken by that signal finds it true and skips its
  // loop.
  finished = true;
  // run() returning on its own (not through a signal) still has to release
  // the stopper, which waits for a signal.
  kill(getpid(), SIGTERM);
  stopper.join();
  return 0;
}
