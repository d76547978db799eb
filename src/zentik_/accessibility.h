// What assistive technology is told of the window's own kinds of control: the colour
// bars as sliders whose value is the colour component, the status bar as a status
// whose text is its name, the clock with the time and the colour pattern with the
// square in focus. The toolkit's own controls speak for themselves.
#pragma once

namespace zentik {

// Once per program, before the first control is asked for.
void installAccessibility();

} // namespace zentik
