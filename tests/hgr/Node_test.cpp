/*
 * Exercises the scene node tree: default flags and bounds, linking and unlinking children,
 * ownership through reference counts, deep copies that keep child order and survive a failed
 * clone, and hierarchy printing. NamedNode records each destruction by name in the shared multiset
 * destroyed, so a test clears it and then compares it with the nodes a release should have
 * destroyed. The two helpers walk a parent's child list from firstChild through nextSibling. One
 * spells the list out as a string, and the other checks each child's parent and previousSibling
 * links.
 */
#include <DebugTraceCapture.h>
#include <hgr/Camera.h>
#include <hgr/Node.h>
#include <hgr/Visual.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <string>
#include <vector>


namespace
{


// Names of destroyed nodes, so tests see exactly what a release destroyed.
std::multiset<std::string>	destroyed;


// Gives each node a name at construction and records that name when it is destroyed. clone builds
// a NamedNode, so copied subtrees keep the derived type, which the copy test checks with
// dynamic_cast.
class NamedNode :
	public hgr::Node
{
public:
	explicit NamedNode( const char* name )		{setName( name );}
	// Copies only through the base copy constructor, so a copy's name is whatever hgr::Node's copy
	// gives it; the copy test expects it to be "S".
	NamedNode( const NamedNode& other ) : hgr::Node( other ) {}
	~NamedNode() override						{destroyed.insert( name().c_str() );}
	Node*	clone() const override				{return new NamedNode( *this );}
};

// A node whose copies fail, as a copy fails when memory runs out.
class UncopyableNode :
	public NamedNode
{
public:
	explicit UncopyableNode( const char* name ) : NamedNode( name ) {}
	// Throws from clone so that a deep copy fails part way; FailedCopyLeavesNothingBehind uses it
	// to see what the partial copy leaves.
	Node*	clone() const override				{throw std::bad_alloc();}
};

// The empty overrides let a Visual be created so its default flags and bounds can be read; nothing
// here renders.
class TestVisual :
	public hgr::Visual
{
public:
	void	render( gr::Context*, hgr::Camera*, int ) override	{}
	void	getShaders( lang::Array<gr::Shader*>& ) override	{}
	void	computeBound() override								{}
};

// Concatenates the one-letter names in list order, e.g. "CBA" after A, B and C were linked in that
// order, since linkTo puts a new child first; a node with no children gives "".
std::string childNames( const hgr::Node* parent )
{
	std::string names;
	for ( hgr::Node* child = parent->firstChild() ; child ; child = child->nextSibling() )
		names += child->name().c_str();
	return names;
}

// The back links agree with the forward chain.
void expectConsistent( const hgr::Node* parent )
{
	// Starts at null because the first child must have no previous sibling.
	hgr::Node* previous = nullptr;
	for ( hgr::Node* child = parent->firstChild() ; child ; child = child->nextSibling() )
	{
		EXPECT_EQ( parent, child->parent() );
		EXPECT_EQ( previous, child->previousSibling() );
		previous = child;
	}
}


} // namespace


TEST( Node, NewNodesAndVisualsAndTheirFlags )
{
	lang::Ptr<hgr::Node> node = new hgr::Node;
	EXPECT_EQ( math::float3x4(1.0f), node->transform() );
	// A plain node starts with flags 1; the visual below starts with 0x81.
	EXPECT_EQ( 1u, node->flags() );
	EXPECT_EQ( nullptr, node->parent() );
	EXPECT_EQ( nullptr, node->firstChild() );
	EXPECT_EQ( 0, node->name().length() );

	lang::Ptr<TestVisual> visual = new TestVisual;
	EXPECT_EQ( 0x81u, visual->flags() );
	EXPECT_EQ( math::float3(-1e10f, -1e10f, -1e10f), visual->boundBoxMin() );
	EXPECT_EQ( math::float3(1e10f, 1e10f, 1e10f), visual->boundBoxMax() );
	EXPECT_EQ( 1e10f, visual->boundRadius() );

	// The low bit follows setEnabled and the class id is kept apart from it: 0x81 becomes 0x80
	// when disabled, 0x90 after the class id is set, and 0x91 when enabled again.
	visual->setEnabled( false );
	EXPECT_EQ( 0x80u, visual->flags() );
	visual->setClassId( hgr::Node::NODE_PARTICLESYSTEM );
	EXPECT_EQ( 0x90u, visual->flags() );
	visual->setEnabled( true );
	EXPECT_EQ( 0x91u, visual->flags() );
	EXPECT_EQ( hgr::Node::NODE_PARTICLESYSTEM, visual->classId() );

	// A Visual's clone gives null.
	EXPECT_EQ( nullptr, visual->clone() );
	hgr::Camera camera;
	EXPECT_EQ( 1.0f, camera.front() );
}

TEST( Node, LinkTable )
{
	struct Case
	{
		const char*	steps;		// letters link to P, lower case to Q, '-' unlinks the next letter
		const char*	childrenOfP;
		const char*	childrenOfQ;
	};
	// Each row is a sequence of steps. "ABCA" links A, B and C to P and then A again, which moves
	// A back to the front ("ACB"). "ABCb" moves B over to Q. "-A" unlinks a node that has no
	// parent and changes nothing.
	const Case cases[] =
	{
		{"ABC",		"CBA",	""},
		{"ABCA",	"ACB",	""},
		{"ABCb",	"CA",	"B"},
		{"ABC-B",	"CA",	""},
		{"ABC-C",	"BA",	""},
		{"ABC-A",	"CB",	""},
		{"-A",		"",		""},
		{"A-A-A",	"",		""},
		{"ABab",	"",		"BA"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.steps );
		lang::Ptr<hgr::Node> p = new hgr::Node, q = new hgr::Node;
		std::vector<lang::Ptr<hgr::Node>> nodes;
		for ( char name = 'A' ; name <= 'C' ; ++name )
		{
			nodes.push_back( new hgr::Node );
			nodes.back()->setName( std::string(1, name).c_str() );
		}
		for ( const char* s = c.steps ; *s ; ++s )
		{
			// The '-' case advances s inside the index, so the letter after '-' is consumed here
			// and the loop's ++s then moves past it.
			if ( *s == '-' )
				nodes[*++s - 'A']->unlink();
			else if ( *s >= 'a' )
				nodes[*s - 'a']->linkTo( q );
			else
				nodes[*s - 'A']->linkTo( p );
		}
		EXPECT_EQ( c.childrenOfP, childNames(p) );
		EXPECT_EQ( c.childrenOfQ, childNames(q) );
		expectConsistent( p );
		expectConsistent( q );
		// The vector holds one reference to each node and a parent's child list holds one more, so
		// the count shows that unlinking and relinking released and took references exactly once.
		for ( const lang::Ptr<hgr::Node>& node : nodes )
			if ( !node->parent() )
				EXPECT_EQ( 1, node->references() );
			else
				EXPECT_EQ( 2, node->references() );
	}
}

TEST( Node, ListsOwnTheirNodes )
{
	destroyed.clear();
	lang::Ptr<hgr::Node> root = new NamedNode( "R" );
	// A is held only by a raw pointer, so the root's child list is its one owner; D is owned only
	// by A's list.
	hgr::Node* a = new NamedNode( "A" );
	a->linkTo( root );
	(new NamedNode( "D" ))->linkTo( a );
	lang::Ptr<hgr::Node> b = new NamedNode( "B" );
	b->linkTo( root );
	(new NamedNode( "E" ))->linkTo( b );

	// the list held A's last reference: A and its child go at the end of unlink
	a->unlink();
	EXPECT_EQ( (std::multiset<std::string>{"A", "D"}), destroyed );

	// B has another owner: it survives its parent, unlinked, with its child
	destroyed.clear();
	// Destroying R unlinks its remaining child rather than destroying it, because b still holds B.
	root = nullptr;
	EXPECT_EQ( (std::multiset<std::string>{"R"}), destroyed );
	EXPECT_EQ( nullptr, b->parent() );
	EXPECT_EQ( "E", childNames(b) );
	destroyed.clear();
	b = nullptr;
	EXPECT_EQ( (std::multiset<std::string>{"B", "E"}), destroyed );
}

TEST( Node, CopyTakesTheWholeSubTreeInOrder )
{
	lang::Ptr<hgr::Node> top = new hgr::Node;
	lang::Ptr<hgr::Node> source = new NamedNode( "S" );
	source->linkTo( top );
	source->setEnabled( false );
	source->setClassId( hgr::Node::NODE_VISUAL );
	// A non-uniform matrix with a translation entry, so the copy's transform must match all of it
	// and not only the diagonal.
	math::float3x4 tm( 2.0f );
	tm(1, 3) = 5.0f;
	source->setTransform( tm );
	hgr::Node* children[3];
	// Linking from C down to A leaves the list as A, B, C, since each linkTo puts the new child
	// first.
	for ( int i = 2 ; i >= 0 ; --i )
	{
		children[i] = new NamedNode( std::string(1, char('A' + i)).c_str() );
		children[i]->linkTo( source );
	}
	(new NamedNode( "D" ))->linkTo( children[1] );

	// clone copies the whole subtree but not the link to top: the copy has no parent while the
	// source stays under top.
	lang::Ptr<hgr::Node> copy = source->clone();
	EXPECT_EQ( nullptr, copy->parent() );
	EXPECT_EQ( top.ptr(), source->parent() );
	EXPECT_EQ( "S", std::string(copy->name().c_str()) );
	// The copy keeps the disabled flag and the class id that were set on the source.
	EXPECT_EQ( 0x80u, copy->flags() );
	EXPECT_EQ( tm, copy->transform() );
	EXPECT_EQ( "ABC", childNames(copy) );
	expectConsistent( copy );
	hgr::Node* copyB = copy->firstChild()->nextSibling();
	EXPECT_EQ( "D", childNames(copyB) );
	for ( hgr::Node* child = copy->firstChild() ; child ; child = child->nextSibling() )
	{
		// Each copied child is a NamedNode and a new object, never one of the source's children.
		EXPECT_NE( nullptr, dynamic_cast<NamedNode*>(child) );
		for ( hgr::Node* original : children )
			EXPECT_NE( original, child );
	}
	// The grandchild is copied too, not shared between the two trees.
	EXPECT_NE( children[1]->firstChild(), copyB->firstChild() );
	EXPECT_EQ( "ABC", childNames(source) );
}

TEST( Node, FailedCopyLeavesNothingBehind )
{
	// the copy walks the children from the last, so B and its child are copied
	// before A's clone throws
	lang::Ptr<hgr::Node> source = new NamedNode( "S" );
	hgr::Node* b = new NamedNode( "B" );
	b->linkTo( source );
	(new NamedNode( "C" ))->linkTo( b );
	(new UncopyableNode( "A" ))->linkTo( source );

	destroyed.clear();
	EXPECT_THROW( source->clone(), std::bad_alloc );
	// the copies of B and C are gone, each exactly once (the copy of S never became
	// a whole node, so it has no destructor to run); the source is whole
	EXPECT_EQ( (std::multiset<std::string>{"B", "C"}), destroyed );
	EXPECT_EQ( "AB", childNames(source) );
	EXPECT_EQ( "C", childNames(b) );
	expectConsistent( source );
	// B's only reference is still its place in source's list; the failed copy kept none.
	EXPECT_EQ( 1, b->references() );
}

TEST( Node, PrintTable )
{
	// R with children A (first) and B; A has a child C
	lang::Ptr<hgr::Node> root = new NamedNode( "R" );
	hgr::Node* b = new NamedNode( "B" );
	b->linkTo( root );
	hgr::Node* a = new NamedNode( "A" );
	a->linkTo( root );
	(new NamedNode( "C" ))->linkTo( a );
	hgr::Node* c = a->firstChild();

	// printHierarchy writes this line first, before any node.
	const std::string separator = "---------------------------------------------------------\n";
	struct Case
	{
		const hgr::Node*	start;
		const char*			lines;
	};
	// Each node is indented four spaces per level below its root, even when printing starts at a
	// subtree: starting at A still prints "    A", then its child C at eight spaces. Only the
	// start node and its descendants are printed.
	const Case cases[] =
	{
		{root,	"R\n    A\n        C\n    B\n"},
		{a,		"    A\n        C\n"},
		{b,		"    B\n"},
		{c,		"        C\n"},
	};
	for ( const Case& test : cases )
	{
		SCOPED_TRACE( test.lines );
		debugTrace().clear();
		test.start->printHierarchy();
		EXPECT_EQ( separator + test.lines, debugTrace() );
	}
}

// Builds a chain of 70 nodes under the root, so the last node is 70 levels deep, yet its line has
// 252 spaces, 63 levels of four; the indent stops there. substr(58) skips the separator line
// printed first.
TEST( Node, PrintIndentStopsAt63Levels )
{
	lang::Ptr<hgr::Node> root = new hgr::Node;
	hgr::Node* node = root;
	for ( int i = 0 ; i < 70 ; ++i )
	{
		hgr::Node* child = new hgr::Node;
		child->linkTo( node );
		node = child;
	}
	node->setName( "deep" );
	debugTrace().clear();
	node->printHierarchy();
	EXPECT_EQ( std::string(252, ' ') + "deep\n", debugTrace().substr(58) );
}
