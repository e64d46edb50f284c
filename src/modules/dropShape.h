#pragma once
// Refills a queue box after its shape was pulled out: the shape of the next queue row appears behind the
// closed door, the door opens, and the new shape becomes touchable once it is open.
namespace modules::dropShape {

/// Makes the two object sheets (once per play); refills go into the play's table.
void initParams();
/// Refills box `box` at (x, y) from record row `row` under `key`; nothing when that row is missing or
/// is not a "user" row (the box then stays shut).
void drop(double x, double y, int box, bool inMaster, int row, int key);
/// Releases the sheets.
void cleanup();

} // namespace modules::dropShape
