/*
 * Threads the objects of one tag into a doubly linked list whose links live in the objects
 * themselves, so adding and removing search no list. A linked object also keeps the address of its
 * list's head slot, which doubles as the mark of being linked. The newest comes first.
 */
#include "engine/tag_index.h"

#include "engine/object.h"

namespace eng {

void TagIndex::add(Object& o) {
    remove(o);
    auto it = heads_.find(std::string_view(o.tag_));
    if (it == heads_.end()) it = heads_.emplace(o.tag_, nullptr).first;
    // Elements of an unordered_map stay where they are when it grows.
    Object*& head = it->second;
    o.tagHead_ = &head;
    o.tagPrev_ = nullptr;
    o.tagNext_ = head;
    if (head) head->tagPrev_ = &o;
    head = &o;
}

void TagIndex::remove(Object& o) {
    if (!o.tagHead_) return;
    if (o.tagPrev_)
        o.tagPrev_->tagNext_ = o.tagNext_;
    else
        *o.tagHead_ = o.tagNext_;
    if (o.tagNext_) o.tagNext_->tagPrev_ = o.tagPrev_;
    o.tagHead_ = nullptr;
    o.tagPrev_ = o.tagNext_ = nullptr;
}

Object* TagIndex::first(std::string_view tag) const {
    auto it = heads_.find(tag);
    return it == heads_.end() ? nullptr : it->second;
}

Object* TagIndex::next(const Object& o) { return o.tagNext_; }

void TagIndex::clear() {
    for (auto& [tag, head] : heads_) {
        for (Object* o = head; o;) {
            // Read before the links are wiped, or the walk would end at the first object.
            Object* n = o->tagNext_;
            o->tagHead_ = nullptr;
            o->tagPrev_ = o->tagNext_ = nullptr;
            o = n;
        }
        head = nullptr;
    }
}

}  // namespace eng
