// The commands of the parameter grids' context menus (555 no row, 557 a row of an editable view,
// 558 a row of a read-only view), which the grid carries out itself.
#pragma once

namespace ParamMenuIds {
// The parameter-definition editor, from the menu and from the definitions' own command.
constexpr int EditParameter = 33731;
constexpr int EditParameterDefinition = 33772;
// The component definition editor on the tab's page: parameters, implementation, run time.
constexpr int InterfaceBuilderParam = 33733;
constexpr int InterfaceBuilderImpl = 33734;
constexpr int InterfaceBuilderRuntime = 33735;
constexpr int CollapseAll = 33736;
constexpr int ExpandAll = 33737;
constexpr int PasteParameter = 33741;
constexpr int PasteParameterValue = 33749;
constexpr int CopyParameterName = 33756;
constexpr int CopyParameterValue = 33750;
constexpr int CopyParameter = 33774;
constexpr int ClearParameterValue = 33881;
constexpr int Promote = 33758;
constexpr int Unpromote = 33760;
constexpr int AutofillParameters = 33981;
// "Initialize Using"; a parameter's kind of initialisation is the id of the command that made it.
constexpr int InitializeUsingParameterValue = 33775;
constexpr int InitializeUsingGlobalProperty = 33773;
constexpr int InitializeUsingDataProperty = 33747;
constexpr int InitializeUsingParentParameter = 33754;
constexpr int InitializeUsingExpression = 33755;
constexpr int InitializeUsingProvidedContent = 33765;
}  // namespace ParamMenuIds
