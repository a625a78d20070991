/*
 * Registers the promotion subcommands on a CLI11 app, each with its options and a callback that
 * does the work once the arguments are parsed. The callbacks share one Options object through a
 * shared_ptr, because they run after the registering call has returned. Text commands turn one
 * stream into another; storage commands build a ToolRuntime that lives as long as the callback,
 * and most then work on the static state of GlobalAff. Results go to the output stream and
 * messages to the error stream, so output can be piped.
 */
#include "promotion/PromotionCommands.h"

#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

#include "platform/settings/DeploymentSettings.h"
#include "promotion/Blowfish.h"
#include "promotion/GlobalAff.h"
#include "promotion/MainCampaignsFile.h"
#include "promotion/PromotionJson.h"
#include "core/Random.h"
#include "promotion/SeedCopy.h"
#include "promotion/ToolRuntime.h"
#include "core/GlobalVarContainer.h"

namespace {

// Target of the parsed options of all subcommands. A value set here is what a callback sees when
// its option is left out.
struct Options {
    int32_t seed = 0;
    int count = 1;
    std::string key = platform::DeploymentSettings{}.key;
    std::string storage;
    std::string channel;
    std::string langs = "en";
};

// Stream buffer iterators skip no white space, so line ends and zero bytes arrive unchanged; empty
// input gives an empty string.
std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()); }

// Settings and languages as the app has them when its promotion state starts.
void prepareGlobals(const std::string& keyText, const std::string& langs) {
    // Comes before the key assignment, so that the key given by the caller has the last word.
    GlobalVarContainer::ApplyDeploymentSettings();
    GlobalVarContainer::key = keyText;
    std::map<std::string, std::string> supported{{"en", "1"}};
    std::stringstream list(langs);
    // A list such as "de,,fr" adds de and fr, as empty parts are skipped. Codes are not trimmed:
    // "de, fr" would add the second one with its leading blank.
    for (std::string code; std::getline(list, code, ',');) {
        if (!code.empty()) supported[code] = "1";
    }
    GlobalVarContainer::LanguagesSupported = supported;
}

} // namespace

void AddPromotionCommands(CLI::App& app, int& exitCode) { AddPromotionCommands(app, exitCode, std::cin, std::cout, std::cerr); }

// The callbacks hold the streams and exitCode by reference, so these must outlive the parse. No
// callback sets exitCode back to 0; the caller has to start it there.
void AddPromotionCommands(CLI::App& app, int& exitCode, std::istream& in, std::ostream& out, std::ostream& err) {
    auto opt = std::make_shared<Options>();
    const std::string keyHelp = "key text of protected text (default: the deployment key)";

    auto* random = app.add_subcommand("random", "print nextInt values after seeding the generator with --seed");
    random->add_option("--seed", opt->seed, "seed")->required();
    // Zero passes this check and prints nothing.
    random->add_option("--count", opt->count, "how many values")->check(CLI::NonNegativeNumber);
    random->callback([opt, &out] {
        Random::RandomByNow(opt->seed);
        for (int i = 0; i < opt->count; ++i) out << Random::nextInt() << "\n";
    });

    auto* protect = app.add_subcommand("protect", "standard input as protected text on standard output (no line end, "
                                                  "so that `protect > MainCampaigns.xml` makes a file the app reads)");
    protect->add_option("--key", opt->key, keyHelp);
    protect->callback([opt, &in, &out, &err, &exitCode] {
        // The text is written only after encrypt has succeeded, so a failure leaves the output
        // empty.
        if (auto enc = Blowfish::encrypt(readAll(in), opt->key)) {
            // The stored form is exactly the protected text: a line end after it would make the file unreadable.
            out << *enc;
        } else {
            err << "protect: cannot protect this text (longer than 65535 bytes, or an unusable key text)\n";
            exitCode = 1;
        }
    });

    auto* unprotect = app.add_subcommand("unprotect", "protected text on standard input as the text on standard output");
    unprotect->add_option("--key", opt->key, keyHelp);
    unprotect->callback([opt, &in, &out, &err, &exitCode] {
        std::string text = readAll(in);
        // The stored form is one line; a line end after it (as protect prints it) is not part of it.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // The optional is tested, not the text in it: an empty text that was protected comes back
        // as an empty string and still counts as success.
        if (auto dec = Blowfish::decrypt(text, opt->key)) {
            out << *dec;
        } else {
            err << "unprotect: not protected text under this key\n";
            exitCode = 1;
        }
    });

    auto* seed = app.add_subcommand("seed", "copy the seed promotion folder into a storage folder");
    seed->add_option("--storage", opt->storage, "storage folder")->required();
    seed->callback([opt, &err] {
        // CopyPromotionSeed takes no folder argument, so the runtime for the chosen storage folder
        // is set up first.
        ToolRuntime rt(opt->storage);
        // Both outcomes are reported on the error stream and leave the exit code alone, so a
        // second seed into the same folder is not a failure.
        if (CopyPromotionSeed()) {
            err << "seed: copied into " << (rt.rt().storage().storageDir() / GlobalAff::PromotionLib).string() << "\n";
        } else {
            err << "seed: nothing copied (the promotion folder exists already, or no seed folder is shipped)\n";
        }
    });

    auto* campaigns = app.add_subcommand(
        "campaigns", "parse a channel's stored main campaigns file and print the lists; like the app's parse it prunes the "
                     "storage folder: removes the campaign folders the file no longer lists and empties retired ones "
                     "(all but stats.txt)");
    // Another channel name is a parse error, so the callback runs only with one of GlobalAff's
    // channels.
    campaigns->add_option("CHANNEL", opt->channel, "Aff, Self or AffBanner")->required()->check(CLI::IsMember(GlobalAff::Channels));
    campaigns->add_option("--storage", opt->storage, "storage folder")->required();
    campaigns->add_option("--key", opt->key, keyHelp);
    campaigns->add_option("--langs", opt->langs, "comma-separated languages whose titles are read (en always)");
    campaigns->callback([opt, &out, &err] {
        ToolRuntime rt(opt->storage);
        // The key and languages are not passed to the calls below, so they have to be in place
        // before the promotion state starts and the file is read.
        prepareGlobals(opt->key, opt->langs);
        GlobalAff::InitAff();
        const auto storageDir = rt.rt().storage().storageDir();
        if (auto doc = ReadStoredMainCampaigns(storageDir, opt->channel)) {
            GlobalAff::ParseMainXMLFile(doc->text, opt->channel, storageDir);
        } else {
            // This is not treated as a failure: the exit code stays as it is and the lists are
            // still printed, without anything parsed from a file.
            err << "campaigns: no main campaigns document for " << opt->channel << "\n";
        }
        // The parse leaves folder deletions to background work. Waiting here lets them finish
        // before the output is printed and the runtime goes away.
        rt.settle();
        out << ChannelCampaignsJson(opt->channel) << "\n";
    });

    auto* keywords = app.add_subcommand("keywords", "print the user keywords of a storage folder");
    keywords->add_option("--storage", opt->storage, "storage folder")->required();
    keywords->callback([opt, &out] {
        ToolRuntime rt(opt->storage);
        // The keywords are loaded through the Self channel whatever else the folder holds, which
        // is why the command takes no channel.
        GlobalAff::UserKeywordsLoad(rt.rt().storage().storageDir(), "Self");
        out << UserKeywordsJson() << "\n";
    });
}
