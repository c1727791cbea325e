/*
 * Reads the entries of an object layer into TiledObjects, in file order. For an entry it first
 * builds the text that names it in messages, so that later checks can use it, then reads its
 * members through TiledJson and picks the shape from the members present. An entry that is no
 * object, or that comes from a Tiled template, is reported and left out; with other bad members
 * the defaults stand in and the object is kept.
 */
#include "host/maps/TiledObjectReader.h"

#include <cmath>

#include "host/maps/TiledJson.h"

namespace host {

void readTiledObjects(const DataValue& list, const std::string& layerContext, std::vector<TiledObject>& out,
                      std::vector<std::string>& errors) {
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const DataValue& v = list.items()[i];
        TiledObject o;
        const DataValue* name = v.find("name");
        const DataValue* id = v.find("id");
        o.name = name && name->isString() ? name->asString() : "";
        // The magnitude is tested first because casting a double outside the range of int is
        // undefined. An id that fails reads as 0, while the message text below still describes the
        // value found.
        o.id = id && id->isIntegral() && std::fabs(id->asNumber()) < 2e9 ? static_cast<int>(id->asNumber()) : 0;
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "(" + text.
        o.where = layerContext;
        o.where.append(": object ");
        if (!o.name.empty()) o.where.append("'").append(o.name).append("' ");
        if (id)
            o.where.append("(id ").append(id->describe()).append(")");
        else
            o.where.append("[").append(std::to_string(i)).append("]");
        TiledJson j(v, o.where, errors);
        if (!v.isObject()) {
            j.fail("expected an object");
            continue;
        }
        if (const DataValue* t = v.find("template")) {
            j.fail("is made from the Tiled template " + t->describe() +
                   ", which the game does not read; detach it, and name a game template in the object's class");
            continue;
        }
        // Tiled 1.8 saves the class as "type", 1.9 as "class", 1.10 and later as "type" again.
        o.className = j.text("type");
        // A non-empty 'class' wins when both are there.
        if (std::string c = j.text("class"); !c.empty()) o.className = c;
        o.x = j.number("x", 0);
        o.y = j.number("y", 0);
        o.width = j.number("width", 0);
        o.height = j.number("height", 0);
        if (o.width < 0 || o.height < 0) {
            j.fail("has a negative size");
            o.width = o.height = 0;
        }
        o.rotation = j.number("rotation", 0);
        o.properties = j.properties();
        // 'gid' is tested by presence and comes first, so an object that has one is a tile
        // whatever else it carries. With none of these members the shape keeps its default,
        // Rectangle.
        if (v.find("gid"))
            o.shape = TiledObject::Shape::Tile;
        else if (j.flag("point", false))
            o.shape = TiledObject::Shape::Point;
        else if (j.flag("ellipse", false))
            o.shape = TiledObject::Shape::Ellipse;
        else if (v.find("polygon"))
            o.shape = TiledObject::Shape::Polygon;
        else if (v.find("polyline"))
            o.shape = TiledObject::Shape::Polyline;
        else if (v.find("text"))
            o.shape = TiledObject::Shape::Text;
        out.push_back(std::move(o));
    }
}

}  // namespace host
