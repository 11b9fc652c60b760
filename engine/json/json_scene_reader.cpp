// The scene-file reader on nlohmann-json. Templates are parsed once and kept: files do
// not change while the game runs. A loading thread may read a scene while the script
// thread reads templates, so the cache is locked (never while parsing).
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/scene_desc.h"
#include "engine/json/json_document.h"
#include "engine/json/load_error.h"
#include "engine/json/scene_builder.h"

namespace eng {


namespace {

namespace fs = std::filesystem;

// Loads the whole file into memory and parses it into `doc`, throwing LoadError with the path in
// front when the file is missing, cannot be opened or is malformed. An empty file passes both
// checks here and fails in the parser.
void readDocument(const std::string& file, json::Document& doc) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) json::fail(file + ": no such file");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) json::fail(file + ": cannot be read");
    std::string error;
    if (!json::parseDocument(text.str(), doc, error)) json::fail(file + ": " + error);
}

// A name is one file under its folder.
bool validName(const std::string& name) {
    // Both separators are refused on each platform, so "a/b" and "a\b" fail alike, while "level.1"
    // passes.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// Pops the chain however the read ends.
struct ChainEntry {
    // Held by reference, so the chain must outlive the entry. Entries have to nest, since the
    // destructor drops whatever name is last.
    std::vector<std::string>& chain;
    ChainEntry(std::vector<std::string>& c, const std::string& name) : chain(c) { chain.push_back(name); }
    ~ChainEntry() { chain.pop_back(); }
};

// The reader is its own template source: the builder gets `*this` and calls findTemplate back
// while a file is being read, which may parse further templates in the same way.
class JsonSceneReader final : public SceneReader, private json::TemplateSource {
    static constexpr float kParsedShare = 0.2f;

public:
    explicit JsonSceneReader(std::string root) : root_(std::move(root)) {
        // Built-in classes must be known before the first file names one.
        registerCoreClasses();
    }

    std::shared_ptr<const SceneDesc> readScene(const std::string& name, std::string& error) override {
        return readSceneReporting(name, error, {});
    }

    std::shared_ptr<const SceneDesc> readSceneReporting(const std::string& name, std::string& error,
                                                        const ReadProgress& progress) override {
        if (!validName(name)) {
            error = "'" + name + "' is not a scene name";
            return nullptr;
        }
        try {
            // LoadError does not derive from std::exception, so the handler below would miss it;
            // readSceneAt turns it into `error` itself. What is left to catch here comes from
            // building the path and the strings.
            return readSceneAt((fs::path(root_) / "scenes" / (name + ".json")).string(), name, error, progress);
        } catch (const std::exception& e) {
            error = "scene '" + name + "': " + e.what();
        }
        return nullptr;
    }

    std::shared_ptr<const SceneDesc> readSceneFile(const std::string& path, std::string& error) override {
        try {
            // The path is used as given, without the content root or the name check;
            // "maps/yard.json" gives a scene named "yard".
            return readSceneAt(path, fs::path(path).stem().string(), error);
        } catch (const std::exception& e) {
            error = path + ": " + e.what();
        }
        return nullptr;
    }

    std::shared_ptr<const SceneDesc> readTemplate(const std::string& name, std::string& error) override {
        try {
            std::vector<std::string> chain;
            json::TemplateLookup t = findTemplate(name, chain);
            if (!t.desc) error = t.error;
            return t.desc;
        } catch (const std::exception& e) {
            error = "template '" + name + "': " + e.what();
        }
        return nullptr;
    }

    const std::string& contentRoot() const override { return root_; }

private:
    // Progress: the file's text parsed is the first fifth, then each root object read (with
    // the templates it copies) an equal share of the rest.
    std::shared_ptr<const SceneDesc> readSceneAt(const std::string& file, const std::string& name, std::string& error,
                                                 const ReadProgress& progress = {}) noexcept {
        try {
            json::Document doc;
            readDocument(file, doc);
            if (progress) progress(kParsedShare);
            auto desc = std::make_shared<SceneDesc>();
            desc->name = name;
            desc->file = file;
            std::vector<std::string> chain;
            std::function<void(size_t, size_t)> rootRead;
            if (progress)
                rootRead = [&progress](size_t done, size_t count) {
                    // With four root objects the first one read reports 0.2 + 0.8 * 1/4 = 0.4, and
                    // the last one reports 1.
                    progress(kParsedShare + (1 - kParsedShare) * float(done) / float(count));
                };
            json::buildScene(doc, *desc, *this, chain, rootRead);
            // Needed for a scene without root objects, where rootRead is not called.
            if (progress) progress(1);
            return desc;
        } catch (const json::LoadError& e) {
            error = e.message;
        } catch (const std::exception& e) {
            error = file + ": " + e.what();
        } catch (...) {
            error = file + ": unexpected failure";
        }
        return nullptr;
    }

    // The lock is released before parsing because parseTemplate can come back here on the same
    // thread for a nested template, and a std::mutex may not be locked twice by one thread. Two
    // threads may therefore parse the same name; both return the stored entry. Failures are stored
    // too, so asking again for a missing template repeats the error without going to the disk.
    json::TemplateLookup findTemplate(const std::string& name, std::vector<std::string>& chain) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = templates_.find(name);
            if (it != templates_.end()) return it->second;
        }
        json::TemplateLookup t = parseTemplate(name, chain);
        std::lock_guard<std::mutex> lock(mutex_);
        return templates_.emplace(name, std::move(t)).first->second;   // the first parse wins
    }

    // Hands back either a description or an error text and lets no exception out, so findTemplate
    // can store the result as it is.
    json::TemplateLookup parseTemplate(const std::string& name, std::vector<std::string>& chain) noexcept {
        json::TemplateLookup t;
        std::string file;
        try {
            file = (fs::path(root_) / "templates" / (name + ".json")).string();
            std::error_code ec;
            if (!validName(name) || !fs::is_regular_file(file, ec)) {
                t.missing = true;
                t.error = "template '" + name + "' not found (no file " + file + ")";
                return t;
            }
            json::Document doc;
            readDocument(file, doc);
            auto desc = std::make_shared<SceneDesc>();
            desc->name = name;
            desc->file = file;
            // The name stays on the chain while its content is built, which is when the builder
            // can meet it again and must see a cycle.
            ChainEntry entry(chain, name);
            json::buildTemplate(doc, *desc, *this, chain);
            // Set last, so a failed build leaves `desc` null.
            t.desc = std::move(desc);
        } catch (const json::LoadError& e) {
            t.error = e.message;
        } catch (const std::exception& e) {
            t.error = file + ": " + e.what();
        } catch (...) {
            t.error = file + ": unexpected failure";
        }
        return t;
    }

    std::string root_;
    std::mutex mutex_;
    std::unordered_map<std::string, json::TemplateLookup> templates_;
};

}  // namespace

std::unique_ptr<SceneReader> createJsonSceneReader(const std::string& contentRoot) {
    return std::make_unique<JsonSceneReader>(contentRoot);
}

}  // namespace eng
