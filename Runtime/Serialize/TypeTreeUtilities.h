// Type-tree helpers beside the core model: the two text forms of a tree for diagnostics and the class names
// inside reference type names ("PPtr<Transform>", "PPtr<$MyScript>"). The copy operations are members of
// `TypeTree` (TypeTreeUtilities.cpp).
#pragma once

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Strings/CoreString.h"

// One line per node ("name Type:type ByteSize:n MetaFlag:n[ IsArray] (node index: p)"), children indented.
void DebugPrintTypeTreeNode(const TypeTreeIterator& node, CoreString& out, int indent);
// " -> " for each ancestor, then "name(type) " from the root down to the node.
void AppendTypeTreeDebugPath(const TypeTreeIterator& node, CoreString& out);

// The class name of a native reference field's type, or "".
CoreString PPtrClassNameOfNode(const TypeTreeIterator& node);
// The script class name of a script reference field's type ("PPtr<$" name ">"), or "".
CoreString ScriptPPtrClassNameOfNode(const TypeTreeIterator& node);
