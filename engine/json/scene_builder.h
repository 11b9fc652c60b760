// Reads the object trees of one scene or template file into a SceneDesc: objects in
// file order (parents first), their components and fields, template copies expanded,
// and references resolved once the whole file has been read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_desc.h"
#include "engine/json/json_document.h"

namespace eng::json {

struct TemplateLookup {
    std::shared_ptr<const SceneDesc> desc;
    std::string error;      // when desc is null
    bool missing = false;   // no such template, rather than a broken one
};

// Where the builder gets other templates, already expanded. Never throws.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // `chain`: the templates this load is reading, outermost first.
    virtual TemplateLookup findTemplate(const std::string& name, std::vector<std::string>& chain) = 0;
};

// {"lighting": {...}, "objects": [...]}. `out.file` names the file in messages.
// `rootRead`, when given, hears after each root object how many of how many are read.
void buildScene(const Document& doc, SceneDesc& out, TemplateSource& templates,
                std::vector<std::string>& chain, const std::function<void(size_t, size_t)>& rootRead = {});
// One root object (paths relative to it); the root's "lighting" is ignored.
void buildTemplate(const Document& doc, SceneDesc& out, TemplateSource& templates,
                   std::vector<std::string>& chain);

}  // namespace eng::json
