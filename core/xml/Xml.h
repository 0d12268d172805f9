#pragma once
// Everything of the XML document: the tree and parser, the writer, and file reading and saving.
#include "core/xml/XmlEntities.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlWriter.h"
