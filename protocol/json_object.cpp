/*
 * Writes and reads members of the object held in the wrapper's engine, which holds no value until
 * reset or parse fills it. Writes accept an object or a null, since JsonCpp's operator[] turns a
 * null into an object on first use. Reads need an object and report the member through the shared
 * kind and value-to-text rules.
 */
#include "protocol/json_object.h"

#include "protocol/json_engine.h"

namespace velmora {

JsonObject::JsonObject()
    : JsonValue(ValueKind::Object)
{
}

bool JsonObject::set(std::string_view key, std::string_view text)
{
    Json::Value* value = engine().value.get();
    // The null case lets a wrapper that parsed the text "null" become an object on its first
    // write.
    if (value == nullptr || !(value->isObject() || value->isNull())) {
        return false;
    }
    (*value)[std::string(key)] = Json::Value(std::string(text));
    return true;
}

bool JsonObject::setChild(std::string_view key, const JsonValue& child)
{
    Json::Value* value = engine().value.get();
    const Json::Value* childValue = engineOf(child).value.get();
    // The child's whole document is copied, so later changes to the child do not reach this
    // object.
    if (value == nullptr || childValue == nullptr || !(value->isObject() || value->isNull())) {
        return false;
    }
    (*value)[std::string(key)] = *childValue;
    return true;
}

std::string JsonObject::getText(std::string_view key) const
{
    ValueKind kind = ValueKind::None;
    return getText(key, kind);
}

std::string JsonObject::getText(std::string_view key, ValueKind& kind) const
{
    kind = ValueKind::None;
    const Json::Value* value = engine().value.get();
    if (value == nullptr || !value->isObject()) {
        return {};
    }
    const std::string name(key);
    // Passing begin and end keeps a key with an embedded NUL byte whole instead of cutting it at
    // the NUL.
    const Json::Value* member = value->find(name.data(), name.data() + name.size());
    if (member == nullptr) {
        return {};
    }
    kind = json_engine::kindOf(*member);
    return json_engine::textOf(*member);
}

}  // namespace velmora
