/*
 * Gives the accessibility bus its two fixed tables: the introspection XML of eight AT-SPI
 * interfaces and the English word for each role number. The type strings in the XML are a
 * contract, because a reply has to carry exactly the declared signature: (so) is a bus name with
 * an object path, and the au of GetState holds the two 32-bit words of a States value. Only
 * Application.Id and Value.CurrentValue are declared writable. Nothing here changes at run time,
 * so both tables can be read from any thread without a lock.
 */
#include "access/AccessInterfaces.h"

namespace a11y {

// The parts of the AT-SPI interfaces this program serves: what readers and
// pyatspi ask of a toolkit. A call of a method left out here is answered with
// the bus's own "unknown method" error, which readers take in their stride.
const char* const kInterfacesXml = R"xml(<node>
<interface name="org.a11y.atspi.Accessible">
  <property name="Name" type="s" access="read"/>
  <property name="Description" type="s" access="read"/>
  <property name="Parent" type="(so)" access="read"/>
  <property name="ChildCount" type="i" access="read"/>
  <property name="Locale" type="s" access="read"/>
  <property name="AccessibleId" type="s" access="read"/>
  <method name="GetChildAtIndex"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetChildren"><arg direction="out" type="a(so)"/></method>
  <method name="GetIndexInParent"><arg direction="out" type="i"/></method>
  <method name="GetRelationSet"><arg direction="out" type="a(ua(so))"/></method>
  <method name="GetRole"><arg direction="out" type="u"/></method>
  <method name="GetRoleName"><arg direction="out" type="s"/></method>
  <method name="GetLocalizedRoleName"><arg direction="out" type="s"/></method>
  <method name="GetState"><arg direction="out" type="au"/></method>
  <method name="GetAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetApplication"><arg direction="out" type="(so)"/></method>
  <method name="GetInterfaces"><arg direction="out" type="as"/></method>
</interface>
<interface name="org.a11y.atspi.Application">
  <property name="ToolkitName" type="s" access="read"/>
  <property name="Version" type="s" access="read"/>
  <property name="AtspiVersion" type="s" access="read"/>
  <property name="Id" type="i" access="readwrite"/>
  <method name="GetLocale"><arg direction="in" type="u"/><arg direction="out" type="s"/></method>
</interface>
<interface name="org.a11y.atspi.Component">
  <method name="Contains"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="GetAccessibleAtPoint"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="(so)"/></method>
  <method name="GetExtents"><arg direction="in" type="u"/><arg direction="out" type="(iiii)"/></method>
  <method name="GetPosition"><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetSize"><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetLayer"><arg direction="out" type="u"/></method>
  <method name="GetMDIZOrder"><arg direction="out" type="n"/></method>
  <method name="GrabFocus"><arg direction="out" type="b"/></method>
  <method name="GetAlpha"><arg direction="out" type="d"/></method>
</interface>
<interface name="org.a11y.atspi.Action">
  <property name="NActions" type="i" access="read"/>
  <method name="GetDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetLocalizedName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetKeyBinding"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetActions"><arg direction="out" type="a(sss)"/></method>
  <method name="DoAction"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Value">
  <property name="MinimumValue" type="d" access="read"/>
  <property name="MaximumValue" type="d" access="read"/>
  <property name="MinimumIncrement" type="d" access="read"/>
  <property name="CurrentValue" type="d" access="readwrite"/>
  <property name="Text" type="s" access="read"/>
</interface>
<interface name="org.a11y.atspi.Text">
  <property name="CharacterCount" type="i" access="read"/>
  <property name="CaretOffset" type="i" access="read"/>
  <method name="GetText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetCharacterAtOffset"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetStringAtOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetNSelections"><arg direction="out" type="i"/></method>
</interface>
<interface name="org.a11y.atspi.Image">
  <property name="ImageDescription" type="s" access="read"/>
  <property name="ImageLocale" type="s" access="read"/>
  <method name="GetImageExtents"><arg direction="in" type="u"/><arg direction="out" type="(iiii)"/></method>
  <method name="GetImagePosition"><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetImageSize"><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
</interface>
<interface name="org.a11y.atspi.Cache">
  <method name="GetItems"><arg direction="out" type="a((so)(so)(so)iiassusau)"/></method>
</interface>
</node>)xml";

// Turns a role number, as AccessNode::role keeps it, into lower-case words with spaces: 7 gives
// "check box", while 5 has no case and gives "unknown". The results are string literals, so they
// live as long as the program, must not be freed and are not translated. The parameter is a plain
// uint32_t and not a Role, so the compiler cannot point out an enumerator without a case: a role
// added to AccessTree.h needs its line added here by hand, or it comes out as "unknown".
const char* RoleName(uint32_t role) {
  switch (role) {
    // The shell gives this role to the reconnect bar; IsWindow() counts it as a window, together
    // with dialog and panel.
    case kRoleAlert:
      return "alert";
    case kRoleCheckBox:
      return "check box";
    case kRoleComboBox:
      return "combo box";
    // The role of the shell's login and settings forms, which take their titles as names.
    case kRoleDialog:
      return "dialog";
    case kRoleFrame:
      return "frame";
    case kRoleImage:
      return "image";
    case kRoleLabel:
      return "label";
    case kRoleList:
      return "list";
    case kRoleListItem:
      return "list item";
    case kRoleMenuItem:
      return "menu item";
    case kRolePageTab:
      return "page tab";
    // Also what a node reads as while nothing has set its role, since AccessNode starts out with
    // kRolePanel.
    case kRolePanel:
      return "panel";
    // Kept apart from "entry" so that a reader can tell a field with hidden typing from a plain
    // text field.
    case kRolePasswordText:
      return "password text";
    // The shell's three welcome choices are announced with this word, each with a "click" action.
    case kRolePushButton:
      return "push button";
    case kRoleRadioButton:
      return "radio button";
    case kRoleSlider:
      return "slider";
    case kRoleSpinButton:
      return "spin button";
    case kRoleToggleButton:
      return "toggle button";
    case kRoleApplication:
      return "application";
    case kRoleEntry:
      return "entry";
    case kRoleInputMethodWindow:
      return "input method window";
    // Taken for a number outside the Role enum; the result is therefore never null and callers can
    // build a string from it directly.
    default:
      return "unknown";
  }
}

}  // namespace a11y
